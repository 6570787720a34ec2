// What one frame draws, gathered on the CPU and handed to the GPU renderer in one go: mesh instances by
// kind, free triangles, and quads of the interface and the world's labels. Depends on glm only.
#pragma once
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine::gles3 {

// The shared low-poly meshes every model is built from, each a unit shape centred on the origin.
enum class MeshKind : std::uint8_t {
    Cube,      // 1 x 1 x 1
    Sphere,    // diameter 1
    Cylinder,  // diameter 1, height 1, axis y
    Cone,      // base diameter 1 at y = -0.5, tip at y = 0.5
    Disc,      // flat disc of diameter 1 in the xz plane, for blob shadows
    Count
};

struct MeshInstance {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
};

struct LitVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec4 color{1.0f};
};

// What the interface shader draws in a quad.
enum class QuadShape : std::uint8_t { Glyph, RoundedRect, Circle, Diamond, Ring, Count };

struct QuadVertex {
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
    // Shapes: the point relative to the quad's centre and the quad's half size, in pixels (or units).
    glm::vec4 local{0.0f};
    // x: corner radius, y: shape kind.
    glm::vec2 extra{0.0f};
};

struct DrawList {
    std::array<std::vector<MeshInstance>, static_cast<std::size_t>(MeshKind::Count)> opaque;
    // Drawn after the opaque ones with blending and without depth writes (shadows, glints, fading walls).
    std::array<std::vector<MeshInstance>, static_cast<std::size_t>(MeshKind::Count)> blended;
    // Free lit triangles in world space (sand surfaces, the hose, guidance lines), three vertices each.
    std::vector<LitVertex> triangles;
    // Labels standing in the world, two triangles a quad, drawn with the camera.
    std::vector<QuadVertex> worldQuads;
    // The interface, in screen pixels from the bottom left, in drawing order.
    std::vector<QuadVertex> screenQuads;

    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec4 background{0.55f, 0.80f, 0.95f, 1.0f};

    void Clear();
    void Add(MeshKind kind, const glm::mat4& model, glm::vec4 color);
    // A soft dark disc on the ground under something of the given radius.
    void AddShadow(glm::vec3 groundPoint, float radius, float strength = 0.28f);
    // One shape quad: centre, half size, an optional rotation about the centre (radians).
    void AddScreenShape(QuadShape shape, glm::vec2 centre, glm::vec2 half, glm::vec4 color, float cornerRadius = 0.0f,
                        float angle = 0.0f);
    // A quad of four corners (bottom left, top left, top right, bottom right) with its uv rectangle.
    static void AddQuad(std::vector<QuadVertex>& out, const std::array<glm::vec3, 4>& corners, glm::vec2 uvMin,
                        glm::vec2 uvMax, glm::vec4 color, QuadShape shape, float cornerRadius = 0.0f);
    std::size_t instanceCount() const;
};

}  // namespace engine::gles3
