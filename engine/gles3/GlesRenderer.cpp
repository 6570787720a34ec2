#include "engine/gles3/GlesRenderer.hpp"
#include "engine/gles3/GlProgram.hpp"
#include "engine/gles3/GlesPictureSheet.hpp"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.hpp"
#include "engine/ui/Font.hpp"

namespace engine::gles3 {

namespace {

// Lit per vertex: every mesh here is flat-shaded (one normal a face), so the light is the same at each
// corner as inside the face, and the software rasteriser of machines without a GPU pays per pixel for
// every operation. The fog too is taken at the corners; large boxes reach the renderer in pieces small
// enough for that (AddBoxGrid), and cell fields in faces no longer. The light is the sun, the sky from
// above and a warm bounce from the ground below, the same for every lit surface.
const char* kLightAndFog = R"(
uniform vec3 uSun;
uniform vec3 uCamera;
vec3 Light(vec3 n) {
    float sun = max(dot(n, uSun), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    return vec3(0.42, 0.44, 0.50) * sky + vec3(0.30, 0.26, 0.20) * (1.0 - sky) + vec3(0.62, 0.58, 0.50) * sun;
}
float Fog(vec3 world) {
    return 0.8 * clamp((length(world - uCamera) - 45.0) / 70.0, 0.0, 1.0);
}
)";

const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uFogColor;
out vec4 vColor;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Scaled by the model's own axes divided by their squared lengths: the inverse transpose for the
    // rotations and axis scales every model here is made of, without a matrix inverse per vertex.
    mat3 m = mat3(model);
    vec3 s = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vec3 n = normalize(m * (aNormal / max(s, vec3(1e-8))));
    vec4 color = aColor * iColor;
    vColor = vec4(mix(color.rgb * Light(n), uFogColor, Fog(world.xyz)), color.a);
    gl_Position = uViewProjection * world;
}
)";

// Cell fields: lit and fogged at the corners like every lit surface, the colour taken per pixel from
// the field's picture of one texel a cell, so runs of flat cells can be drawn as one face.
const char* kCellsVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProjection;
// The field's origin (x, z) and one over its size (x, z).
uniform vec4 uField;
out vec3 vLight;
out float vFog;
out highp vec2 vCell;
void main() {
    vLight = Light(normalize(aNormal));
    vFog = Fog(aPosition);
    vCell = (aPosition.xz - uField.xy) * uField.zw;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* kCellsFragment = R"(#version 300 es
precision mediump float;
in vec3 vLight;
in float vFog;
in highp vec2 vCell;
uniform sampler2D uColors;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(mix(texture(uColors, vCell).rgb * vLight, uFogColor, vFog), 1.0);
}
)";

const char* kLitFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// Particles: one square a particle, turned to face the camera in the vertex shader from the camera's
// right and up, drawn instanced from a buffer of position, size, colour and trail (one draw call for
// them all); a particle with a trail is stretched back along it into a streak.
const char* kParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPlace;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec3 iTrail;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
out vec2 vCorner;
out vec4 vColor;
void main() {
    float halfSize = 0.5 * iPlace.w;
    // The trail as the camera sees it, flattened onto the screen's plane.
    vec3 along = iTrail - uForward * dot(iTrail, uForward);
    float span = sqrt(dot(along, along));
    vec3 world;
    if (span > 0.1 * halfSize) {
        vec3 x = along / span;
        vec3 y = normalize(cross(uForward, x));
        // From the particle back along its trail, round at both ends.
        world = iPlace.xyz - 0.5 * along + x * (aCorner.x * (0.5 * span + halfSize)) + y * (aCorner.y * halfSize);
    } else {
        world = iPlace.xyz + (uRight * aCorner.x + uUp * aCorner.y) * halfSize;
    }
    vCorner = aCorner;
    vColor = iColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// A soft round dot: full in the middle, clear at the square's rim, with a handful of operations a
// pixel (a software renderer pays for each). The corners outside the dot blend to nothing.
const char* kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float edge = clamp(2.0 - 2.0 * dot(vCorner, vCorner), 0.0, 1.0);
    fragColor = vec4(vColor.rgb, vColor.a * edge);
}
)";

// The quad pass: shapes in their colour, pictures from the sheet, glyphs as the colour times the atlas's
// coverage. The atlas has a zero row under the font's, so a glyph at the bottom filters against nothing.
const char* kQuadVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
uniform vec2 uUvScale;
out vec2 vUv;
out vec4 vColor;
flat out int vKind;
void main() {
    // 0 a glyph of the atlas, 1 a solid shape (its whole coverage in its colour), 2 a picture of the
    // sheet, which keeps its uv as (u, -1 - v).
    vKind = aUv.y > 1.5 ? 1 : (aUv.y < -0.5 ? 2 : 0);
    vUv = vKind == 2 ? vec2(aUv.x, -1.0 - aUv.y) : aUv * uUvScale;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// A glyph drawn smaller than its bake spans several atlas texels a pixel, and one tap of the full-size
// atlas then lands between the strokes: whole letters of a small caption dropped out. The atlas carries
// its mipmaps, so one tap at the pixel's footprint averages it over every texel the pixel covers; the
// coarsest level read (the texture's largest lod) is kept within the padding between glyphs, so no
// neighbour's ink bleeds in. Shapes carry their whole coverage in their colour and skip the
// atlas: most of the screen's quad pixels are theirs, and a software renderer feels every instruction
// of them.
const char* kQuadFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
flat in int vKind;
uniform sampler2D uAtlas;
uniform sampler2D uPictures;
uniform vec2 uAtlasTexels;
out vec4 fragColor;
void main() {
    if (vKind == 1) {
        fragColor = vColor;
        return;
    }
    if (vKind == 2) {
        fragColor = vColor * texture(uPictures, vUv);
        return;
    }
    float coverage = texture(uAtlas, vUv).r;
    // Averaged, the thin strokes of a small letter come out faint: lifted, they read as strokes again.
    vec2 span = vec2(length(dFdx(vUv) * uAtlasTexels), length(dFdy(vUv) * uAtlasTexels));
    if (max(span.x, span.y) > 1.0) coverage = pow(coverage, 0.7);
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

// Runs of solid shapes (most of the interface's pixels) go through a program of their own: the quad
// program's glyph and picture paths are paid by every pixel it draws on a software renderer, which runs
// a shader's branches side by side, taken or not.
const char* kShapeVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

const char* kShapeFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// Flat-shaded triangles: every face carries its own normal, the low-poly look.
void Face(std::vector<LitVertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    glm::vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    n = len > 0.0f ? n / len : glm::vec3(0, 1, 0);
    // Every mesh here is convex about the origin: a normal faces away from it (a flat disc faces up).
    const glm::vec3 centroid = (a + b + c) / 3.0f;
    const float side = glm::dot(n, centroid);
    if (side < -1e-5f || (std::fabs(side) <= 1e-5f && n.y < 0.0f)) n = -n;
    // Counter-clockwise seen from outside, so the back faces of the closed meshes can be culled.
    if (glm::dot(glm::cross(b - a, c - a), n) < 0.0f) std::swap(b, c);
    for (glm::vec3 p : {a, b, c}) out.push_back({p, n, glm::vec4(1.0f)});
}

std::vector<LitVertex> MakeCube() {
    std::vector<LitVertex> v;
    const glm::vec3 p[8] = {{-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f}, {-.5f, .5f, -.5f},
                            {-.5f, -.5f, .5f},  {.5f, -.5f, .5f},  {.5f, .5f, .5f},  {-.5f, .5f, .5f}};
    const int q[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 4, 7, 3}, {1, 2, 6, 5}, {3, 7, 6, 2}, {0, 1, 5, 4}};
    for (const auto& f : q) {
        Face(v, p[f[0]], p[f[1]], p[f[2]]);
        Face(v, p[f[0]], p[f[2]], p[f[3]]);
    }
    return v;
}

std::vector<LitVertex> MakeSphere() {
    std::vector<LitVertex> v;
    const int rings = 6, sides = 10;
    auto at = [&](int r, int s) {
        float th = static_cast<float>(M_PI) * static_cast<float>(r) / rings;
        float ph = 2.0f * static_cast<float>(M_PI) * static_cast<float>(s) / sides;
        return glm::vec3(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)) * 0.5f;
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sides; ++s) {
            glm::vec3 a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
            if (r != 0) Face(v, a, d, c);
            if (r != rings - 1) Face(v, a, c, b);
            if (r == 0) Face(v, a, c, b);
        }
    return v;
}

std::vector<LitVertex> MakeCylinder(bool cone) {
    std::vector<LitVertex> v;
    const int sides = 12;
    auto rim = [&](int s, float y, float r) {
        float ph = 2.0f * static_cast<float>(M_PI) * static_cast<float>(s) / sides;
        return glm::vec3(std::cos(ph) * r, y, std::sin(ph) * r);
    };
    const float top = cone ? 0.0f : 0.5f;
    for (int s = 0; s < sides; ++s) {
        glm::vec3 b0 = rim(s, -0.5f, 0.5f), b1 = rim(s + 1, -0.5f, 0.5f);
        glm::vec3 t0 = rim(s, 0.5f, top), t1 = rim(s + 1, 0.5f, top);
        Face(v, b0, t0, t1);
        Face(v, b0, t1, b1);  // a cone's whole side: its top ring is one point
        Face(v, glm::vec3(0, -0.5f, 0), b0, b1);
        if (!cone) Face(v, glm::vec3(0, 0.5f, 0), t1, t0);
    }
    return v;
}

std::vector<LitVertex> MakeDisc() {
    std::vector<LitVertex> v;
    const int sides = 16;
    for (int s = 0; s < sides; ++s) {
        float a0 = 2.0f * static_cast<float>(M_PI) * static_cast<float>(s) / sides;
        float a1 = 2.0f * static_cast<float>(M_PI) * static_cast<float>(s + 1) / sides;
        Face(v, {0, 0, 0}, {std::cos(a1) * 0.5f, 0, std::sin(a1) * 0.5f}, {std::cos(a0) * 0.5f, 0, std::sin(a0) * 0.5f});
    }
    return v;
}

// Boxes longer than this (world units) are drawn as grids of faces: the fog is taken at the corners,
// and over a cell this size its curve is as good as straight.
constexpr float kCellLength = 6.0f;
constexpr int kMostCellsAnEdge = 96;

bool IsLarge(const MeshInstance& box) {
    for (int a = 0; a < 3; ++a)
        if (glm::length(glm::vec3(box.model[a])) > kCellLength) return true;
    return false;
}

// Appends the faces of a unit-cube instance that face the eye as lit triangles, each face a grid of
// cells no longer than kCellLength, leaving out the cells out of view (a box is closed and opaque: the
// faces turned away are behind it, and the ground's underside would be drawn in full before its top).
// Every corner is the model matrix applied to the same local point wherever faces share it, so no
// seam can open.
void AddBoxGrid(const MeshInstance& box, const ViewVolume& volume, glm::vec3 eye, std::vector<LitVertex>& out) {
    glm::ivec3 n;
    for (int a = 0; a < 3; ++a)
        n[a] = std::clamp(static_cast<int>(std::ceil(glm::length(glm::vec3(box.model[a])) / kCellLength)), 1,
                          kMostCellsAnEdge);
    const glm::mat3 m(box.model);
    const glm::vec3 squared{glm::dot(m[0], m[0]), glm::dot(m[1], m[1]), glm::dot(m[2], m[2])};
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-0.5f, 0.5f}) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            glm::vec3 local(0.0f);
            local[axis] = side > 0.0f ? 1.0f : -1.0f;
            const glm::vec3 normal = glm::normalize(m * (local / glm::max(squared, glm::vec3(1e-8f))));
            glm::vec3 onFace(0.0f);
            onFace[axis] = side;
            if (glm::dot(normal, eye - glm::vec3(box.model * glm::vec4(onFace, 1.0f))) <= 0.0f) continue;
            auto corner = [&](int i, int j) {
                glm::vec3 p;
                p[axis] = side;
                p[u] = -0.5f + static_cast<float>(i) / static_cast<float>(n[u]);
                p[v] = -0.5f + static_cast<float>(j) / static_cast<float>(n[v]);
                return glm::vec3(box.model * glm::vec4(p, 1.0f));
            };
            for (int i = 0; i < n[u]; ++i)
                for (int j = 0; j < n[v]; ++j) {
                    const glm::vec3 a = corner(i, j), b = corner(i + 1, j), c = corner(i + 1, j + 1),
                                    d = corner(i, j + 1);
                    if (!volume.Sees((a + c) * 0.5f, 0.5f * std::max(glm::length(c - a), glm::length(d - b)))) continue;
                    for (const glm::vec3& p : {a, b, c, a, c, d}) out.push_back({p, normal, box.color});
                }
        }
}

}  // namespace

struct GlesRenderer::Impl {
    GLuint lit = 0, quad = 0, particle = 0, shape = 0, cells = 0;
    GLint cellsViewProjection = -1, cellsSun = -1, cellsCamera = -1, cellsFog = -1, cellsField = -1, cellsColors = -1;
    GLuint cellsVao = 0, cellsVbo = 0;
    // One texture a cell field of the frame, a texel a cell, kept from frame to frame with its size.
    struct CellTexture {
        GLuint texture = 0;
        glm::ivec2 size{0};
    };
    std::vector<CellTexture> cellTextures;
    std::vector<CellVertex> cellVertices;
    // Where each cell field's triangles start in cellVertices, and one past the last field's.
    std::vector<std::size_t> cellStarts;
    GLint shapeMatrix = -1;
    GLint particleViewProjection = -1, particleRight = -1, particleUp = -1, particleForward = -1;
    GLuint particleVao = 0, particleCorners = 0, particleBuffer = 0;
    GLint litViewProjection = -1, litSun = -1, litCamera = -1, litFog = -1, quadMatrix = -1, quadAtlas = -1,
          quadUvScale = -1, quadAtlasTexels = -1, quadPictures = -1;
    glm::vec2 uvScale{1.0f}, atlasTexels{1.0f};
    // A shared mesh: its distinct corners and the triangles' indices into them.
    struct Mesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
    };
    Mesh meshes[static_cast<std::size_t>(MeshKind::Count)];
    GLuint instanceBuffer = 0;
    GLuint trianglesVao = 0, trianglesVbo = 0;
    GLuint sharedVao = 0, sharedVbo = 0, sharedIbo = 0;
    GLuint quadVao = 0, quadVbo = 0;
    GLuint atlas = 0;
    std::vector<MeshInstance> instances;
    // The large opaque boxes of the frame as grids of lit triangles, drawn with the free triangles.
    std::vector<LitVertex> grids;
    std::unique_ptr<GlesPictureSheet> pictures;
    // The texture the quad pass samples pictures from: the sheet, or its placeholder while baking it.
    GLuint picturesBound = 0;

    ~Impl() {
        for (Mesh& m : meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
        glDeleteBuffers(1, &instanceBuffer);
        glDeleteVertexArrays(1, &particleVao);
        glDeleteBuffers(1, &particleCorners);
        glDeleteBuffers(1, &particleBuffer);
        glDeleteProgram(particle);
        glDeleteProgram(shape);
        glDeleteVertexArrays(1, &cellsVao);
        glDeleteBuffers(1, &cellsVbo);
        for (const CellTexture& t : cellTextures) glDeleteTextures(1, &t.texture);
        glDeleteProgram(cells);
        glDeleteVertexArrays(1, &sharedVao);
        glDeleteBuffers(1, &sharedVbo);
        glDeleteBuffers(1, &sharedIbo);
        glDeleteVertexArrays(1, &trianglesVao);
        glDeleteBuffers(1, &trianglesVbo);
        glDeleteVertexArrays(1, &quadVao);
        glDeleteBuffers(1, &quadVbo);
        glDeleteTextures(1, &atlas);
        glDeleteProgram(lit);
        glDeleteProgram(quad);
    }

    static void LitAttributes() {
        const GLsizei stride = sizeof(LitVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(LitVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(LitVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(LitVertex, color)));
    }

    // Points the instance attributes of the bound vertex array at `first` in the instance buffer.
    void InstanceAttributes(std::size_t first) const {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        const GLsizei stride = sizeof(MeshInstance);
        const std::size_t base = first * sizeof(MeshInstance);
        for (GLuint i = 0; i < 4; ++i) {
            glEnableVertexAttribArray(3 + i);
            glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + i * sizeof(glm::vec4)));
            glVertexAttribDivisor(3 + i, 1);
        }
        glEnableVertexAttribArray(7);
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(MeshInstance, color)));
        glVertexAttribDivisor(7, 1);
    }
};

GlesRenderer::GlesRenderer() = default;
GlesRenderer::~GlesRenderer() = default;

bool GlesRenderer::Init(std::string* error) {
    auto impl = std::make_unique<Impl>();
    // The lit shaders share the light and the fog.
    const std::string head = std::string("#version 300 es\n") + kLightAndFog;
    impl->lit = BuildProgram((head + kLitVertex).c_str(), kLitFragment, "the lit shader", error);
    if (!impl->lit) return false;
    impl->cells = BuildProgram((head + kCellsVertex).c_str(), kCellsFragment, "the cell field shader", error);
    if (!impl->cells) return false;
    impl->cellsViewProjection = glGetUniformLocation(impl->cells, "uViewProjection");
    impl->cellsSun = glGetUniformLocation(impl->cells, "uSun");
    impl->cellsCamera = glGetUniformLocation(impl->cells, "uCamera");
    impl->cellsFog = glGetUniformLocation(impl->cells, "uFogColor");
    impl->cellsField = glGetUniformLocation(impl->cells, "uField");
    impl->cellsColors = glGetUniformLocation(impl->cells, "uColors");
    impl->quad = BuildProgram(kQuadVertex, kQuadFragment, "the quad shader", error);
    if (!impl->quad) return false;
    impl->shape = BuildProgram(kShapeVertex, kShapeFragment, "the shape shader", error);
    if (!impl->shape) return false;
    impl->shapeMatrix = glGetUniformLocation(impl->shape, "uMatrix");
    impl->particle = BuildProgram(kParticleVertex, kParticleFragment, "the particle shader", error);
    if (!impl->particle) return false;
    impl->particleViewProjection = glGetUniformLocation(impl->particle, "uViewProjection");
    impl->particleRight = glGetUniformLocation(impl->particle, "uRight");
    impl->particleUp = glGetUniformLocation(impl->particle, "uUp");
    impl->particleForward = glGetUniformLocation(impl->particle, "uForward");
    impl->litViewProjection = glGetUniformLocation(impl->lit, "uViewProjection");
    impl->litSun = glGetUniformLocation(impl->lit, "uSun");
    impl->litCamera = glGetUniformLocation(impl->lit, "uCamera");
    impl->litFog = glGetUniformLocation(impl->lit, "uFogColor");
    impl->quadMatrix = glGetUniformLocation(impl->quad, "uMatrix");
    impl->quadAtlas = glGetUniformLocation(impl->quad, "uAtlas");
    impl->quadUvScale = glGetUniformLocation(impl->quad, "uUvScale");
    impl->quadAtlasTexels = glGetUniformLocation(impl->quad, "uAtlasTexels");
    impl->quadPictures = glGetUniformLocation(impl->quad, "uPictures");
    impl->pictures = std::make_unique<GlesPictureSheet>();

    glGenBuffers(1, &impl->instanceBuffer);
    const std::vector<LitVertex> shapes[] = {MakeCube(), MakeSphere(), MakeCylinder(false), MakeCylinder(true),
                                             MakeDisc()};
    for (std::size_t k = 0; k < static_cast<std::size_t>(MeshKind::Count); ++k) {
        Impl::Mesh& m = impl->meshes[k];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        // Triangles of one flat face share their corners (a box's face is two triangles): indexed, each
        // corner is transformed once an instance.
        std::vector<LitVertex> corners;
        std::vector<std::uint16_t> indices;
        for (const LitVertex& v : shapes[k]) {
            std::size_t i = 0;
            while (i < corners.size() && !(corners[i].position == v.position && corners[i].normal == v.normal)) ++i;
            if (i == corners.size()) corners.push_back(v);
            indices.push_back(static_cast<std::uint16_t>(i));
        }
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(LitVertex)), corners.data(),
                     GL_STATIC_DRAW);
        glGenBuffers(1, &m.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                     indices.data(), GL_STATIC_DRAW);
        Impl::LitAttributes();
        m.count = static_cast<GLsizei>(indices.size());
    }
    glGenVertexArrays(1, &impl->trianglesVao);
    glBindVertexArray(impl->trianglesVao);
    glGenBuffers(1, &impl->trianglesVbo);
    glBindBuffer(GL_ARRAY_BUFFER, impl->trianglesVbo);
    Impl::LitAttributes();

    glGenVertexArrays(1, &impl->sharedVao);
    glBindVertexArray(impl->sharedVao);
    glGenBuffers(1, &impl->sharedVbo);
    glBindBuffer(GL_ARRAY_BUFFER, impl->sharedVbo);
    glGenBuffers(1, &impl->sharedIbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impl->sharedIbo);
    Impl::LitAttributes();

    glGenVertexArrays(1, &impl->cellsVao);
    glBindVertexArray(impl->cellsVao);
    glGenBuffers(1, &impl->cellsVbo);
    glBindBuffer(GL_ARRAY_BUFFER, impl->cellsVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(CellVertex),
                          reinterpret_cast<void*>(offsetof(CellVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(CellVertex),
                          reinterpret_cast<void*>(offsetof(CellVertex, normal)));

    // The particles' square, as a strip of two triangles, and the per-particle buffer beside it.
    glGenVertexArrays(1, &impl->particleVao);
    glBindVertexArray(impl->particleVao);
    const GLfloat square[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    glGenBuffers(1, &impl->particleCorners);
    glBindBuffer(GL_ARRAY_BUFFER, impl->particleCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof(square), square, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(GLfloat), nullptr);
    glGenBuffers(1, &impl->particleBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, impl->particleBuffer);
    const GLsizei particleStride = sizeof(ParticleInstance);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, particleStride,
                          reinterpret_cast<void*>(offsetof(ParticleInstance, position)));
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, particleStride,
                          reinterpret_cast<void*>(offsetof(ParticleInstance, color)));
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, particleStride,
                          reinterpret_cast<void*>(offsetof(ParticleInstance, trail)));
    glVertexAttribDivisor(3, 1);

    glGenVertexArrays(1, &impl->quadVao);
    glBindVertexArray(impl->quadVao);
    glGenBuffers(1, &impl->quadVbo);
    glBindBuffer(GL_ARRAY_BUFFER, impl->quadVbo);
    const GLsizei stride = sizeof(QuadVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, color)));
    glBindVertexArray(0);

    glGenTextures(1, &impl->atlas);
    glBindTexture(GL_TEXTURE_2D, impl->atlas);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // A texel of level L spans 2^L of the bake and a filtered tap reaches one texel past its centre:
    // up to half a level past the padding's own, the tap reaches no neighbouring glyph (baked three
    // paddings apart) from anywhere inside a glyph's quad.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_LOD, std::log2(static_cast<float>(Font::kAtlasPadding)) + 0.5f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    impl_ = std::move(impl);
    SetFontAtlas({}, 0, 0);
    return true;
}

void GlesRenderer::SetFontAtlas(const std::vector<std::uint8_t>& coverage, int width, int height) {
    if (!impl_ || width < 0 || height < 0 ||
        coverage.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return;
    // The font's rows and a zero row, so a glyph at the bottom filters against nothing.
    const int w = std::max(width, 1), h = height + 1;
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    for (int y = 0; y < height; ++y)
        std::copy_n(coverage.begin() + static_cast<std::ptrdiff_t>(y) * width, width,
                    texels.begin() + static_cast<std::ptrdiff_t>(y) * w);
    glBindTexture(GL_TEXTURE_2D, impl_->atlas);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    impl_->uvScale = {1.0f, static_cast<float>(height) / static_cast<float>(h)};
    impl_->atlasTexels = {static_cast<float>(w), static_cast<float>(h)};
}

std::uint64_t GlesRenderer::bakedPictures() const { return impl_ ? impl_->pictures->bakedId() : 0; }

void GlesRenderer::Render(const DrawList& list, int width, int height) {
    stats_ = {};
    if (!impl_) return;
    Impl& g = *impl_;
    // Baked the first time a frame shows one of its pictures, so a start-up that shows none pays nothing.
    const auto showsPicture = [&list] {
        for (const QuadVertex& v : list.screenQuads)
            if (v.uv.y < -0.5f) return true;
        return false;
    };
    if (list.pictures && list.pictures->id != g.pictures->triedId() && showsPicture()) {
        g.picturesBound = g.pictures->placeholder();
        g.pictures->Bake(*list.pictures, [this](const DrawList& scene, int x, int y, int size) {
            DrawScene(scene, x, y, size, size, true);
        });
        // The frame's own counts, not the bake's.
        stats_ = {};
    }
    g.picturesBound = g.pictures->texture();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    DrawScene(list, 0, 0, width, height, false);
}

void GlesRenderer::DrawScene(const DrawList& list, int x, int y, int width, int height, bool picture) {
    Impl& g = *impl_;
    PrepareCellFields(list);
    glBlendEquation(GL_FUNC_ADD);
    glViewport(x, y, width, height);
    if (picture) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    } else {
        glClearColor(list.background.r, list.background.g, list.background.b, 1.0f);
    }
    glClearDepthf(1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (picture) glDisable(GL_SCISSOR_TEST);

    const glm::mat4 viewProjection = list.projection * list.view;
    const ViewVolume volume(viewProjection);
    // Every instance of the frame in one upload: the opaque lists, then the blended ones.
    g.instances.clear();
    g.grids.clear();
    // Per pass and mesh: where its instances start, how many turn the usual way, how many are mirrored.
    std::size_t firsts[2][static_cast<std::size_t>(MeshKind::Count)];
    std::size_t counts[2][static_cast<std::size_t>(MeshKind::Count)];
    std::size_t mirrored[2][static_cast<std::size_t>(MeshKind::Count)];
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t k = 0; k < static_cast<std::size_t>(MeshKind::Count); ++k) {
            const auto& src = pass == 0 ? list.opaque[k] : list.blended[k];
            firsts[pass][k] = g.instances.size();
            // Only what can be seen goes to the GPU: the software rasteriser transforms every vertex sent.
            const bool boxes = pass == 0 && k == static_cast<std::size_t>(MeshKind::Cube);
            for (const MeshInstance& instance : src)
                if (boxes && IsLarge(instance))
                    AddBoxGrid(instance, volume, list.cameraPosition, g.grids);
                else if (glm::determinant(glm::mat3(instance.model)) >= 0.0f && volume.Sees(instance.model, 0.5f))
                    g.instances.push_back(instance);
            counts[pass][k] = g.instances.size() - firsts[pass][k];
            for (const MeshInstance& instance : src)
                if (!(boxes && IsLarge(instance)) && glm::determinant(glm::mat3(instance.model)) < 0.0f &&
                    volume.Sees(instance.model, 0.5f))
                    g.instances.push_back(instance);
            mirrored[pass][k] = g.instances.size() - firsts[pass][k] - counts[pass][k];
            if (pass == 0) {
                // Nearest first, so what stands in front fills its pixels and what it hides fails the
                // depth test before it is coloured.
                const glm::vec3 eye = list.cameraPosition;
                auto nearer = [eye](const MeshInstance& a, const MeshInstance& b) {
                    const glm::vec3 da = glm::vec3(a.model[3]) - eye, db = glm::vec3(b.model[3]) - eye;
                    return glm::dot(da, da) < glm::dot(db, db);
                };
                const auto start = g.instances.begin() + static_cast<std::ptrdiff_t>(firsts[pass][k]);
                const auto turned = start + static_cast<std::ptrdiff_t>(counts[pass][k]);
                std::sort(start, turned, nearer);
                std::sort(turned, turned + static_cast<std::ptrdiff_t>(mirrored[pass][k]), nearer);
            }
        }
    glBindBuffer(GL_ARRAY_BUFFER, g.instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.instances.size() * sizeof(MeshInstance)),
                 g.instances.empty() ? nullptr : g.instances.data(), GL_STREAM_DRAW);

    glUseProgram(g.lit);
    glUniformMatrix4fv(g.litViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    const glm::vec3 sun = glm::normalize(glm::vec3(-0.45f, 0.85f, -0.35f));
    glUniform3f(g.litSun, sun.x, sun.y, sun.z);
    glUniform3f(g.litCamera, list.cameraPosition.x, list.cameraPosition.y, list.cameraPosition.z);
    glUniform3f(g.litFog, list.background.r, list.background.g, list.background.b);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // The closed meshes' back faces are culled in the opaque pass (half their triangles never reach the
    // rasteriser); the flat disc, the blended pass, where a back face shows through, and the free
    // triangles (open shapes: the hose, the sand's skirt) draw both sides. The view turns z round, and
    // a mirrored model turns its faces round again.
    const bool viewTurns = glm::determinant(glm::mat3(list.view)) < 0.0f;
    auto frontFace = [](bool turned) { glFrontFace(turned ? GL_CW : GL_CCW); };

    auto drawMeshes = [&](int pass) {
        for (std::size_t k = 0; k < static_cast<std::size_t>(MeshKind::Count); ++k) {
            const std::size_t n = counts[pass][k], back = mirrored[pass][k];
            if (n + back == 0) continue;
            const bool cull = pass == 0 && k != static_cast<std::size_t>(MeshKind::Disc);
            if (cull)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
            glBindVertexArray(g.meshes[k].vao);
            for (int part = 0; part < 2; ++part) {
                const std::size_t count = part == 0 ? n : back;
                if (count == 0) continue;
                frontFace(viewTurns != (part == 1));
                g.InstanceAttributes(firsts[pass][k] + (part == 0 ? 0 : n));
                glDrawElementsInstanced(GL_TRIANGLES, g.meshes[k].count, GL_UNSIGNED_SHORT, nullptr,
                                        static_cast<GLsizei>(count));
                ++stats_.drawCalls;
                stats_.triangles += static_cast<std::size_t>(g.meshes[k].count / 3) * count;
            }
        }
        glDisable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
    };
    drawMeshes(0);
    DrawCellFields(list, viewProjection, sun);

    // The free and shared triangles are placed in the world already: one model for all, no tint.
    glVertexAttrib4f(3, 1, 0, 0, 0);
    glVertexAttrib4f(4, 0, 1, 0, 0);
    glVertexAttrib4f(5, 0, 0, 1, 0);
    glVertexAttrib4f(6, 0, 0, 0, 1);
    glVertexAttrib4f(7, 1, 1, 1, 1);
    if (!list.sharedIndices.empty()) {
        glBindVertexArray(g.sharedVao);
        glBindBuffer(GL_ARRAY_BUFFER, g.sharedVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.sharedCorners.size() * sizeof(LitVertex)),
                     list.sharedCorners.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.sharedIndices.size() * sizeof(std::uint32_t)),
                     list.sharedIndices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(list.sharedIndices.size()), GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        stats_.triangles += list.sharedIndices.size() / 3;
    }
    if (!list.triangles.empty() || !g.grids.empty()) {
        glBindVertexArray(g.trianglesVao);
        glBindBuffer(GL_ARRAY_BUFFER, g.trianglesVbo);
        const std::size_t own = list.triangles.size(), all = own + g.grids.size();
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all * sizeof(LitVertex)), nullptr, GL_STREAM_DRAW);
        if (own)
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(own * sizeof(LitVertex)), list.triangles.data());
        if (!g.grids.empty())
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(own * sizeof(LitVertex)),
                            static_cast<GLsizeiptr>(g.grids.size() * sizeof(LitVertex)), g.grids.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(all));
        ++stats_.drawCalls;
        stats_.triangles += all / 3;
    }

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawMeshes(1);

    if (!list.particles.empty()) {
        glUseProgram(g.particle);
        glUniformMatrix4fv(g.particleViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        // The camera's right and up in the world: the first two rows of the view's rotation.
        glUniform3f(g.particleRight, list.view[0][0], list.view[1][0], list.view[2][0]);
        glUniform3f(g.particleUp, list.view[0][1], list.view[1][1], list.view[2][1]);
        glUniform3f(g.particleForward, list.view[0][2], list.view[1][2], list.view[2][2]);
        glBindVertexArray(g.particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, g.particleBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.particles.size() * sizeof(ParticleInstance)),
                     list.particles.data(), GL_STREAM_DRAW);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(list.particles.size()));
        ++stats_.drawCalls;
        stats_.triangles += 2 * list.particles.size();
    }

    glUseProgram(g.quad);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.atlas);
    glUniform1i(g.quadAtlas, 0);
    glUniform2f(g.quadUvScale, g.uvScale.x, g.uvScale.y);
    glUniform2f(g.quadAtlasTexels, g.atlasTexels.x, g.atlasTexels.y);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, g.picturesBound ? g.picturesBound : g.pictures->placeholder());
    glUniform1i(g.quadPictures, 1);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(g.quadVao);
    auto drawQuads = [&](const std::vector<QuadVertex>& quads, const glm::mat4& matrix) {
        if (quads.empty()) return;
        glUseProgram(g.shape);
        glUniformMatrix4fv(g.shapeMatrix, 1, GL_FALSE, glm::value_ptr(matrix));
        glUseProgram(g.quad);
        glUniformMatrix4fv(g.quadMatrix, 1, GL_FALSE, glm::value_ptr(matrix));
        glBindBuffer(GL_ARRAY_BUFFER, g.quadVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(QuadVertex)), quads.data(),
                     GL_STREAM_DRAW);
        // In drawing order, one call a run of solid shapes or of glyphs and pictures.
        const std::size_t triangles = quads.size() / 3;
        auto solid = [&](std::size_t t) { return quads[3 * t].uv.y > 1.5f; };
        GLuint bound = g.quad;
        for (std::size_t first = 0; first < triangles;) {
            const bool shapes = solid(first);
            std::size_t end = first + 1;
            while (end < triangles && solid(end) == shapes) ++end;
            const GLuint program = shapes ? g.shape : g.quad;
            if (program != bound) glUseProgram(program);
            bound = program;
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(3 * first), static_cast<GLsizei>(3 * (end - first)));
            ++stats_.drawCalls;
            first = end;
        }
        stats_.triangles += triangles;
    };
    // Labels in the world are read, not hidden: nothing in front of them (a wall, the ground a label
    // slid into view sinks behind) covers their words.
    glDisable(GL_DEPTH_TEST);
    drawQuads(list.worldQuads, viewProjection);
    glm::mat4 screen(1.0f);
    screen[0][0] = 2.0f / static_cast<float>(width);
    screen[1][1] = 2.0f / static_cast<float>(height);
    screen[3][0] = -1.0f;
    screen[3][1] = -1.0f;
    drawQuads(list.screenQuads, screen);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void GlesRenderer::PrepareCellFields(const DrawList& list) {
    Impl& g = *impl_;
    g.cellVertices.clear();
    g.cellStarts.clear();
    if (list.cellFields.empty()) return;
    for (const CellField& field : list.cellFields) {
        g.cellStarts.push_back(g.cellVertices.size());
        // Faces no longer than the fog's cell, as the large boxes are cut.
        BuildCellFieldMesh(field, std::max(1, static_cast<int>(kCellLength / field.step)), g.cellVertices);
    }
    g.cellStarts.push_back(g.cellVertices.size());
    glBindBuffer(GL_ARRAY_BUFFER, g.cellsVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.cellVertices.size() * sizeof(CellVertex)),
                 g.cellVertices.empty() ? nullptr : g.cellVertices.data(), GL_STREAM_DRAW);
    // The colours go up before the frame draws anything: a texture written after draws that are still
    // queued makes a software renderer finish those draws first, in the middle of the frame.
    glActiveTexture(GL_TEXTURE2);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (std::size_t k = 0; k < list.cellFields.size(); ++k) {
        const CellField& field = list.cellFields[k];
        // A texture for every place in the list, the field valid or not, so the k-th field is always
        // the k-th texture.
        if (k == g.cellTextures.size()) {
            Impl::CellTexture& made = g.cellTextures.emplace_back();
            glGenTextures(1, &made.texture);
            glBindTexture(GL_TEXTURE_2D, made.texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        if (!field.Valid()) continue;
        Impl::CellTexture& cells = g.cellTextures[k];
        glBindTexture(GL_TEXTURE_2D, cells.texture);
        const glm::ivec2 size{field.columns, field.rows};
        if (cells.size != size) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, field.colors.data());
            cells.size = size;
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, field.colors.data());
        }
    }
    glActiveTexture(GL_TEXTURE0);
}

void GlesRenderer::DrawCellFields(const DrawList& list, const glm::mat4& viewProjection, glm::vec3 sun) {
    Impl& g = *impl_;
    if (g.cellVertices.empty()) return;
    glUseProgram(g.cells);
    glUniformMatrix4fv(g.cellsViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3f(g.cellsSun, sun.x, sun.y, sun.z);
    glUniform3f(g.cellsCamera, list.cameraPosition.x, list.cameraPosition.y, list.cameraPosition.z);
    glUniform3f(g.cellsFog, list.background.r, list.background.g, list.background.b);
    glUniform1i(g.cellsColors, 2);
    glActiveTexture(GL_TEXTURE2);
    glBindVertexArray(g.cellsVao);
    for (std::size_t k = 0; k < list.cellFields.size(); ++k) {
        const CellField& field = list.cellFields[k];
        const auto count = static_cast<GLsizei>(g.cellStarts[k + 1] - g.cellStarts[k]);
        if (count == 0) continue;
        glBindTexture(GL_TEXTURE_2D, g.cellTextures[k].texture);
        glUniform4f(g.cellsField, field.origin.x, field.origin.y, 1.0f / (field.step * static_cast<float>(field.columns)),
                    1.0f / (field.step * static_cast<float>(field.rows)));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(g.cellStarts[k]), count);
        ++stats_.drawCalls;
        stats_.triangles += static_cast<std::size_t>(count) / 3;
    }
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(g.lit);
}

void GlesRenderer::Finish() { glFinish(); }

void GlesRenderer::ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba) {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> flipped(row * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    rgba.resize(flipped.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + row * static_cast<std::size_t>(y),
                    flipped.data() + row * static_cast<std::size_t>(height - 1 - y), row);
    // The window's alpha is whatever blending left; a picture of it is opaque.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

}  // namespace engine::gles3
