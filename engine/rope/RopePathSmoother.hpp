// A smooth Catmull-Rom path through a rope's particles: its length and the section at a normalised
// coordinate, in the hose object's local space. Depends on the engine core and Rope.
#pragma once
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {

class Rope;

// A point of the path: position, unit tangent (towards the rope's end) and a unit normal and binormal
// that turn as little as possible along the path, so a tube built on them does not twist.
struct RopeSection {
    glm::vec3 position{0.0f};
    glm::vec3 tangent{0.0f, 0.0f, 1.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec3 binormal{1.0f, 0.0f, 0.0f};
};

class RopePathSmoother : public Component {
public:
    // Samples per element; 1 follows the particles with straight lines.
    int samplesPerElement = 4;

    void OnCreate() override;
    Rope* rope() const { return rope_.get(); }
    void SetRope(Rope* rope);

    // The path's length in world units.
    float SmoothedLength();
    // Clamped to 0..1, measured along the path's length; local to the hose object.
    RopeSection GetSectionAt(float mu);
    // The same section's position alone, without working out the path's turning frames.
    glm::vec3 GetPositionAt(float mu);
    // GetPositionAt for each of `count` coordinates, the path brought up to date once for all of them.
    void GetPositionsAt(const float* mu, std::size_t count, glm::vec3* out);
    // The sampled sections, from the rope's start to its end.
    const std::vector<RopeSection>& sections();

    // Redoes the path now; queries redo it on their own when the rope or the hose object has moved.
    void Update();
    // How many times the path has been redone, so what is built on it knows when to follow.
    std::uint64_t updateCount() const { return updates_; }

private:
    void EnsureCurrent();
    // Tangents, normals and binormals of the sections, worked out from the points once per update.
    void EnsureFrames();
    // The two sections around a coordinate and the blend between them; false without sections.
    bool Locate(float mu, std::size_t& lo, std::size_t& hi, float& t) const;
    // The position at a coordinate of the path as it was last built.
    glm::vec3 BuiltPositionAt(float mu) const;

    Ref<Rope> rope_;
    std::vector<glm::vec3> points_;  // the particles in chain order, world space
    std::vector<RopeSection> sections_;
    std::vector<float> distances_;  // world length from the start to each section
    std::uint64_t builtVersion_ = ~std::uint64_t{0};
    glm::mat4 builtToWorld_{0.0f};
    int builtSamples_ = 0;
    std::uint64_t updates_ = 0;
    std::uint64_t framesBuilt_ = ~std::uint64_t{0};
};

}  // namespace engine
