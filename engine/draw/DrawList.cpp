#include "engine/draw/DrawList.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine::draw {

ViewVolume::ViewVolume(const glm::mat4& m) {
    const glm::vec4 row[4] = {{m[0][0], m[1][0], m[2][0], m[3][0]},
                              {m[0][1], m[1][1], m[2][1], m[3][1]},
                              {m[0][2], m[1][2], m[2][2], m[3][2]},
                              {m[0][3], m[1][3], m[2][3], m[3][3]}};
    for (int i = 0; i < 3; ++i) {
        planes[2 * i] = row[3] + row[i];
        planes[2 * i + 1] = row[3] - row[i];
    }
    for (glm::vec4& p : planes) {
        const float len = glm::length(glm::vec3(p));
        p = len > 0.0f ? p / len : glm::vec4(0, 0, 0, 1);
    }
}

void DrawList::Clear() {
    for (auto& v : opaque) v.clear();
    for (auto& v : blended) v.clear();
    particles.clear();
    triangles.clear();
    sharedCorners.clear();
    sharedIndices.clear();
    cellFields.clear();
    worldQuads.clear();
    screenQuads.clear();
}

void DrawList::Add(MeshKind kind, const glm::mat4& model, glm::vec4 color) {
    auto& lists = color.a < 0.999f ? blended : opaque;
    lists[static_cast<std::size_t>(kind)].push_back({model, color});
}

void DrawList::AddShadow(glm::vec3 groundPoint, float radius, float strength) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), {groundPoint.x, groundPoint.y + 0.02f, groundPoint.z});
    m = glm::scale(m, glm::vec3(radius * 2.0f, 1.0f, radius * 2.0f));
    blended[static_cast<std::size_t>(MeshKind::Disc)].push_back({m, {0.05f, 0.08f, 0.12f, strength}});
}

namespace {

// A convex outline in the quad's own plane, counter-clockwise, with the outward offset that moves each
// point half a pixel out (longer at sharp corners, so both edges move by half a pixel).
struct Outline {
    std::vector<glm::vec2> points, offsets;
    void Add(glm::vec2 p, glm::vec2 normal) {
        points.push_back(p);
        offsets.push_back(normal);
    }
    // Offsets from the neighbouring edges' normals, for outlines made of straight edges.
    void MiterCorners() {
        const std::size_t n = points.size();
        for (std::size_t i = 0; i < n; ++i) {
            const glm::vec2 a = points[(i + n - 1) % n], b = points[i], c = points[(i + 1) % n];
            const glm::vec2 e0 = glm::normalize(b - a), e1 = glm::normalize(c - b);
            const glm::vec2 n0{e0.y, -e0.x}, n1{e1.y, -e1.x};
            const glm::vec2 mid = n0 + n1;
            const float len2 = glm::dot(mid, mid);
            offsets[i] = len2 > 1e-6f ? mid * (2.0f / len2) * 0.5f : n0 * 0.5f;
        }
    }
};

// Segments a quarter circle needs so its chords stray less than a quarter pixel from the arc.
int Segments(float radius, int least, int most) {
    return std::clamp(static_cast<int>(std::ceil(1.11f * std::sqrt(std::max(radius, 0.0f)))), least, most);
}

// Fills `o` (emptied first, its storage kept from shape to shape) with a shape's outline.
void ShapeOutline(QuadShape shape, float halfW, float halfH, float cornerRadius, Outline& o) {
    o.points.clear();
    o.offsets.clear();
    const float m = std::min(halfW, halfH);
    const float pi = 3.14159265f;
    switch (shape) {
        case QuadShape::RoundedRect: {
            const float r = std::clamp(cornerRadius, 0.0f, m);
            if (r < 0.5f) {
                for (glm::vec2 p : {glm::vec2(halfW, -halfH), glm::vec2(halfW, halfH), glm::vec2(-halfW, halfH),
                                    glm::vec2(-halfW, -halfH)})
                    o.Add(p, {});
                o.MiterCorners();
                break;
            }
            const int s = Segments(r, 3, 16);
            const glm::vec2 centres[4] = {{halfW - r, -halfH + r},
                                          {halfW - r, halfH - r},
                                          {-halfW + r, halfH - r},
                                          {-halfW + r, -halfH + r}};
            for (int c = 0; c < 4; ++c)
                for (int k = 0; k <= s; ++k) {
                    const float t =
                        (static_cast<float>(c) - 1.0f + static_cast<float>(k) / static_cast<float>(s)) * 0.5f * pi;
                    const glm::vec2 dir{std::cos(t), std::sin(t)};
                    o.Add(centres[c] + dir * r, dir * 0.5f);
                }
            break;
        }
        case QuadShape::Circle: {
            const int s = 4 * Segments(std::max(halfW, halfH), 4, 24);
            for (int k = 0; k < s; ++k) {
                const float t = 2.0f * pi * static_cast<float>(k) / static_cast<float>(s);
                const glm::vec2 p{halfW * std::cos(t), halfH * std::sin(t)};
                o.Add(p, glm::normalize(
                             glm::vec2(std::cos(t) / std::max(halfW, 1e-4f), std::sin(t) / std::max(halfH, 1e-4f))) *
                             0.5f);
            }
            break;
        }
        case QuadShape::Diamond:
            for (glm::vec2 p :
                 {glm::vec2(0.0f, -halfH), glm::vec2(halfW, 0.0f), glm::vec2(0.0f, halfH), glm::vec2(-halfW, 0.0f)})
                o.Add(p, {});
            o.MiterCorners();
            break;
        default:
            break;
    }
}

// Scratch lines of the shape being built, kept so an interface of a hundred shapes allocates nothing.
struct ShapeScratch {
    Outline outline;
    std::vector<glm::vec2> lines[4];
};
ShapeScratch& Scratch() {
    static ShapeScratch scratch;
    return scratch;
}

}  // namespace

void DrawList::AddQuad(std::vector<QuadVertex>& out, const std::array<glm::vec3, 4>& c, glm::vec2 uvMin,
                       glm::vec2 uvMax, glm::vec4 color, QuadShape shape, float cornerRadius) {
    if (shape == QuadShape::Glyph) {
        const glm::vec2 uv[4] = {{uvMin.x, uvMax.y}, {uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}};
        for (int i : {0, 1, 2, 0, 2, 3}) out.push_back({c[static_cast<std::size_t>(i)], uv[i], color});
        return;
    }
    if (shape == QuadShape::Picture) {
        // A sheet rendered by GL has its first row at the bottom, as the quad's corners have.
        const glm::vec2 uv[4] = {PictureUv(uvMin), PictureUv({uvMin.x, uvMax.y}), PictureUv(uvMax),
                                 PictureUv({uvMax.x, uvMin.y})};
        for (int i : {0, 1, 2, 0, 2, 3}) out.push_back({c[static_cast<std::size_t>(i)], uv[i], color});
        return;
    }
    // The shape in the quad's own frame: its centre, its axes, its half sizes, so it keeps its
    // proportions however the quad is turned.
    const glm::vec3 across = c[3] - c[0], up = c[1] - c[0];
    const float halfW = glm::length(across) * 0.5f, halfH = glm::length(up) * 0.5f;
    if (halfW <= 0.0f || halfH <= 0.0f) return;
    const glm::vec3 centre = (c[0] + c[2]) * 0.5f, x = across / (2.0f * halfW), y = up / (2.0f * halfH);
    auto at = [&](glm::vec2 p) { return centre + x * p.x + y * p.y; };
    const glm::vec4 clear{glm::vec3(color), 0.0f};
    auto vertex = [&](glm::vec2 p, const glm::vec4& col) { out.push_back({at(p), kSolidUv, col}); };
    // A band between two closed lines of equal point count, coloured from one side to the other.
    auto band = [&](const std::vector<glm::vec2>& a, const glm::vec4& ca, const std::vector<glm::vec2>& b,
                    const glm::vec4& cb) {
        const std::size_t n = a.size();
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            vertex(a[i], ca), vertex(a[j], ca), vertex(b[j], cb);
            vertex(a[i], ca), vertex(b[j], cb), vertex(b[i], cb);
        }
    };
    // The coverage ramps from full half a pixel inside the edge to none half a pixel outside; a shape
    // under a pixel across keeps its centre at the coverage its size gives.
    const float m = std::min(halfW, halfH);
    if (shape == QuadShape::Ring) {
        // A circle's band from 0.56 to 1 of the shorter half size.
        const float outer = m, inner = 0.56f * m;
        const int s = 4 * Segments(outer, 4, 24);
        auto& lines = Scratch().lines;
        for (auto& line : lines) line.resize(static_cast<std::size_t>(s));
        std::vector<glm::vec2>& outIn = lines[0];
        std::vector<glm::vec2>& outOut = lines[1];
        std::vector<glm::vec2>& inOut = lines[2];
        std::vector<glm::vec2>& inIn = lines[3];
        const float inset = std::min(0.5f, 0.25f * (outer - inner));
        for (int k = 0; k < s; ++k) {
            const float t = 2.0f * 3.14159265f * static_cast<float>(k) / static_cast<float>(s);
            const glm::vec2 d{std::cos(t), std::sin(t)};
            const std::size_t i = static_cast<std::size_t>(k);
            outOut[i] = d * (outer + 0.5f);
            outIn[i] = d * (outer - inset);
            inOut[i] = d * (inner + inset);
            inIn[i] = d * std::max(inner - 0.5f, 0.0f);
        }
        band(outIn, color, outOut, clear);
        band(inOut, color, outIn, color);
        band(inIn, clear, inOut, color);
        return;
    }
    Outline& o = Scratch().outline;
    ShapeOutline(shape, halfW, halfH, cornerRadius, o);
    const std::size_t n = o.points.size();
    if (n < 3) return;
    const float inset = std::min(1.0f, m);
    std::vector<glm::vec2>& inner = Scratch().lines[0];
    std::vector<glm::vec2>& outer = Scratch().lines[1];
    inner.resize(n);
    outer.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        inner[i] = o.points[i] - o.offsets[i] * inset;
        outer[i] = o.points[i] + o.offsets[i];
    }
    glm::vec4 core = color;
    if (m < 0.5f) core.a *= 2.0f * m;
    for (std::size_t i = 1; i + 1 < n; ++i) vertex(inner[0], core), vertex(inner[i], core), vertex(inner[i + 1], core);
    band(inner, core, outer, clear);
}

void DrawList::AddScreenShape(QuadShape shape, glm::vec2 centre, glm::vec2 half, glm::vec4 color, float cornerRadius,
                              float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    auto at = [&](float x, float y) { return glm::vec3(centre.x + c * x - s * y, centre.y + s * x + c * y, 0.0f); };
    AddQuad(screenQuads, {at(-half.x, -half.y), at(-half.x, half.y), at(half.x, half.y), at(half.x, -half.y)}, {0, 0},
            {0, 0}, color, shape, cornerRadius);
}

std::size_t DrawList::instanceCount() const {
    std::size_t n = 0;
    for (const auto& v : opaque) n += v.size();
    for (const auto& v : blended) n += v.size();
    return n + particles.size();
}

}  // namespace engine::draw
