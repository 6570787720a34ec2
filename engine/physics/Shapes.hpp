// World-space collision shapes (boxes and capsules, a sphere being a capsule of zero length), their
// bounds, overlap and penetration tests. Depends on glm only.
#pragma once
#include <cstdint>

#include <glm/glm.hpp>

namespace engine {

// An axis-aligned box in world space.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
    // Touching boxes count as intersecting: a bounds test only has to be conservative.
    bool Intersects(const Bounds& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
               max.z >= o.min.z;
    }
    bool Contains(glm::vec3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    Bounds Expanded(float amount) const { return {min - glm::vec3(amount), max + glm::vec3(amount)}; }
    Bounds Union(const Bounds& o) const { return {glm::min(min, o.min), glm::max(max, o.max)}; }
};

enum class ShapeKind : std::uint8_t { Box, Capsule };

struct Shape {
    ShapeKind kind = ShapeKind::Capsule;
    // Box: an oriented box around center, columns of `axes` its unit world axes.
    glm::vec3 center{0.0f};
    glm::mat3 axes{1.0f};
    glm::vec3 halfExtents{0.0f};
    // Whether `axes` is the identity (a box along the world axes, as every sand cell is): worked out
    // once by Box, so the tests need not turn points into the box's space and back.
    bool alongWorldAxes = true;
    // Capsule: every point within radius of the segment a-b (a sphere when a == b).
    glm::vec3 a{0.0f};
    glm::vec3 b{0.0f};
    float radius = 0.0f;

    static Shape Box(glm::vec3 center, const glm::mat3& axes, glm::vec3 halfExtents);
    static Shape Capsule(glm::vec3 a, glm::vec3 b, float radius);
    static Shape Sphere(glm::vec3 center, float radius) { return Capsule(center, center, radius); }

    void Translate(glm::vec3 d);
    Bounds bounds() const;
    // How far the shape may move before its inner core (the capsule's segment, the box's middle)
    // could reach the far side of a surface it started outside of.
    float coreThickness() const;
};

// The push that separates `a` from `b`: moving `a` by normal * depth ends the overlap.
struct Contact {
    glm::vec3 normal{0.0f, 0.0f, 1.0f};
    float depth = 0.0f;
};

// Strict overlap: shapes that only touch do not overlap.
bool Overlaps(const Shape& a, const Shape& b);
// False when the shapes do not overlap; otherwise fills the smallest push found.
bool Penetration(const Shape& a, const Shape& b, Contact& out);

namespace geometry {

// Closest points of segments p0-p1 and q0-q1: parameters s on the first and t on the second.
void ClosestSegmentSegment(glm::vec3 p0, glm::vec3 p1, glm::vec3 q0, glm::vec3 q1, float& s, float& t);
// Closest points of segment p0-p1 and an oriented box: the point on the segment and the point of the box.
void ClosestSegmentBox(glm::vec3 p0, glm::vec3 p1, const Shape& box, glm::vec3& onSegment, glm::vec3& onBox);

}  // namespace geometry

}  // namespace engine
