// What one frame draws, gathered on the CPU and handed to the GPU renderer in one go: mesh instances by
// kind, free triangles, and quads of the interface and the world's labels. Depends on glm only.
#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace engine::draw {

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

// A particle: a square facing the camera, `size` world units across, drawn as a soft round dot; with a
// trail, stretched back from its position along the trail (as the camera sees it) into a streak.
struct ParticleInstance {
    glm::vec3 position{0.0f};
    float size = 0.0f;
    glm::vec4 color{1.0f};
    glm::vec3 trail{0.0f};
    float unused = 0.0f;
};

struct LitVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec4 color{1.0f};
};

// A field of square cells lying on the ground, each flat-shaded in its own colour (the sand): the
// renderer joins runs of flat cells into larger faces and takes each pixel's colour from its cell.
struct CellField {
    // x and z of the outer corner of cell (0, 0); cell (column c, row r) spans [c, c + 1] x [r, r + 1]
    // steps from it along x and z.
    glm::vec2 origin{0.0f};
    float step = 1.0f;
    int columns = 0;
    int rows = 0;
    // The height of every cell corner, (columns + 1) x (rows + 1), one row of corners after another.
    std::vector<float> heights;
    // A colour a cell, RGBA, columns x rows in the same order; a cell of alpha 0 is not there.
    std::vector<std::uint8_t> colors;

    bool Has(int column, int row) const {
        return column >= 0 && row >= 0 && column < columns && row < rows &&
               colors[4 * static_cast<std::size_t>(row * columns + column) + 3] != 0;
    }
    glm::vec3 Corner(int column, int row) const {
        return {origin.x + step * static_cast<float>(column),
                heights[static_cast<std::size_t>(row * (columns + 1) + column)],
                origin.y + step * static_cast<float>(row)};
    }
    // Whether the sizes of the lists fit the counts.
    bool Valid() const {
        return columns > 0 && rows > 0 && step > 0.0f &&
               heights.size() == static_cast<std::size_t>((columns + 1) * (rows + 1)) &&
               colors.size() == 4 * static_cast<std::size_t>(columns * rows);
    }
};

// A corner of a cell field's surface in world space.
struct CellVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

// The field's surface as triangles, three vertices each: a flat cell (its four corners at one height)
// joins its flat neighbours of the same height into rectangles of at most `most` cells a side, two
// triangles each; any other cell is two triangles of its own, split from corner (c, r) to (c + 1, r + 1),
// each with its own upward normal. Cells that are not there are left out. Appends to `out`.
void BuildCellFieldMesh(const CellField& field, int most, std::vector<CellVertex>& out);

// What a quad shows: a glyph from the font atlas, or a shape filling it.
// A picture is a cell of the frame's baked picture sheet (PictureSheet), drawn in its own colours
// times the quad's colour.
enum class QuadShape : std::uint8_t { Glyph, RoundedRect, Circle, Diamond, Ring, Picture, Count };

// A vertex of the quad pass: the colour times the atlas's coverage at uv. Shapes are triangles of their
// own outline with a one-pixel fringe fading to clear (their edges smooth without a per-pixel distance),
// and carry kSolidUv, which tells the renderer to draw them in their colour alone.
struct QuadVertex {
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};
inline constexpr glm::vec2 kSolidUv{0.0f, 2.0f};
// A picture's uv in its sheet is kept as (u, -1 - v): the quad pass tells it from glyphs and shapes by
// the sign alone.
inline glm::vec2 PictureUv(glm::vec2 uv) { return {uv.x, -1.0f - uv.y}; }

struct PictureSheet;

// The six planes of what a view-projection matrix sees, each as (normal, offset) with the normal
// pointing inwards and of unit length; for leaving out of a frame what is out of view.
struct ViewVolume {
    glm::vec4 planes[6];
    explicit ViewVolume(const glm::mat4& viewProjection);
    // Whether any of a sphere can be seen.
    bool Sees(glm::vec3 centre, float radius) const {
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
        return true;
    }
    // Whether any of a model can be seen whose points lie within `reach` of its origin along each axis.
    bool Sees(const glm::mat4& model, float reach) const {
        const float r = reach * std::sqrt(glm::dot(glm::vec3(model[0]), glm::vec3(model[0])) +
                                          glm::dot(glm::vec3(model[1]), glm::vec3(model[1])) +
                                          glm::dot(glm::vec3(model[2]), glm::vec3(model[2])));
        return Sees(glm::vec3(model[3]), r);
    }
    // Whether any of an axis-aligned box can be seen.
    bool SeesBox(glm::vec3 lo, glm::vec3 hi) const { return Sees((lo + hi) * 0.5f, 0.5f * glm::length(hi - lo)); }
};

struct DrawList {
    std::array<std::vector<MeshInstance>, static_cast<std::size_t>(MeshKind::Count)> opaque;
    // Drawn after the opaque ones with blending and without depth writes (shadows, glints, fading walls).
    std::array<std::vector<MeshInstance>, static_cast<std::size_t>(MeshKind::Count)> blended;
    // Particles in world space, drawn instanced after the blended meshes, without depth writes.
    std::vector<ParticleInstance> particles;
    // Free lit triangles in world space (the sand's skirts, the hose, guidance lines), three vertices each.
    std::vector<LitVertex> triangles;
    // Lit triangles that share their corners (the hose's smooth tube): three indices into
    // sharedCorners a triangle, each corner transformed once however many triangles meet at it.
    std::vector<LitVertex> sharedCorners;
    std::vector<std::uint32_t> sharedIndices;
    // Drawn before the free triangles.
    std::vector<CellField> cellFields;
    // Labels standing in the world, two triangles a quad, drawn with the camera.
    std::vector<QuadVertex> worldQuads;
    // The interface, in screen pixels from the bottom left, in drawing order.
    std::vector<QuadVertex> screenQuads;

    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec4 background{0.55f, 0.80f, 0.95f, 1.0f};
    // The pictures the interface's picture quads point into; the renderer bakes a sheet once, the
    // first time a frame shows one of them.
    std::shared_ptr<const PictureSheet> pictures;

    void Clear();
    void Add(MeshKind kind, const glm::mat4& model, glm::vec4 color);
    // A soft dark disc on the ground under something of the given radius.
    void AddShadow(glm::vec3 groundPoint, float radius, float strength = 0.28f);
    // One shape quad: centre, half size, an optional rotation about the centre (radians).
    void AddScreenShape(QuadShape shape, glm::vec2 centre, glm::vec2 half, glm::vec4 color, float cornerRadius = 0.0f,
                        float angle = 0.0f);
    // A quad of four corners (bottom left, top left, top right, bottom right) with its uv rectangle; a
    // shape is measured in the corners' units, which are pixels for the interface.
    static void AddQuad(std::vector<QuadVertex>& out, const std::array<glm::vec3, 4>& corners, glm::vec2 uvMin,
                        glm::vec2 uvMax, glm::vec4 color, QuadShape shape, float cornerRadius = 0.0f);
    std::size_t instanceCount() const;
};

}  // namespace engine::draw
