#include "packaging/icons/IconArt.hpp"

#include <algorithm>
#include <cmath>

#include "content/Tuning.hpp"

namespace icons {
namespace {

// Signed distances in the icon's unit square (x right, y down), negative inside.
float RoundedBox(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius) {
    const glm::vec2 q = glm::abs(p - centre) - half + glm::vec2(radius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Disc(glm::vec2 p, glm::vec2 centre, float radius) { return glm::length(p - centre) - radius; }

// Distance to a quadratic curve from a through b to c, by sampling: the icon's few curves are short.
float Curve(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c, float halfWidth) {
    // The curve lies inside its control points' box: far from the box is far from the curve, and only
    // the sign matters to the painter.
    const glm::vec2 low = glm::min(a, glm::min(b, c)), high = glm::max(a, glm::max(b, c));
    const float outside = glm::length(glm::max(glm::max(low - p, p - high), glm::vec2(0.0f)));
    if (outside > halfWidth) return outside - halfWidth;
    float best = 1e9f;
    glm::vec2 previous = a;
    constexpr int kSteps = 48;
    for (int i = 1; i <= kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps;
        const glm::vec2 next = (1 - t) * (1 - t) * a + 2 * (1 - t) * t * b + t * t * c;
        const glm::vec2 d = next - previous;
        const float h = std::clamp(glm::dot(p - previous, d) / std::max(glm::dot(d, d), 1e-12f), 0.0f, 1.0f);
        best = std::min(best, glm::length(p - previous - h * d));
        previous = next;
    }
    return best - halfWidth;
}

struct Layer {
    float distance;
    glm::vec3 colour;
};

// Every shape of the icon at one point, back to front.
void Shapes(glm::vec2 p, const IconColours& c, Layer* out, int& count) {
    count = 0;
    auto add = [&](float d, glm::vec3 colour) { out[count++] = {d, colour}; };
    add(RoundedBox(p, {0.5f, 0.5f}, {0.5f, 0.5f}, 0.2f), c.ground);
    add(RoundedBox(p, {0.5f, 0.5f}, {0.43f, 0.43f}, 0.15f), c.sand);
    // The dug trail: the darker sand the suction leaves.
    add(Curve(p, {0.14f, 0.30f}, {0.52f, 0.06f}, {0.78f, 0.40f}, 0.085f), c.sand * 0.74f);
    // A bill of money by the trail.
    add(RoundedBox(p, {0.80f, 0.18f}, {0.09f, 0.055f}, 0.02f), c.money);
    // The station with its gold ring, and the hose from it to the nozzle.
    add(Disc(p, {0.22f, 0.78f}, 0.13f), c.navy);
    add(Disc(p, {0.22f, 0.78f}, 0.095f), c.gold);
    add(Disc(p, {0.22f, 0.78f}, 0.05f), c.hose);
    add(Curve(p, {0.22f, 0.78f}, {0.30f, 0.42f}, {0.56f, 0.52f}, 0.055f), c.hose * 0.62f);
    add(Curve(p, {0.22f, 0.78f}, {0.30f, 0.42f}, {0.56f, 0.52f}, 0.036f), c.hose);
    // The character: the yellow tank on its back, the shirt, the head and its cap.
    add(RoundedBox(p, {0.69f, 0.64f}, {0.14f, 0.15f}, 0.05f), c.gold);
    add(RoundedBox(p, {0.70f, 0.73f}, {0.13f, 0.14f}, 0.07f), c.shirt);
    add(Disc(p, {0.70f, 0.50f}, 0.115f), c.skin);
    add(RoundedBox(p, {0.70f, 0.425f}, {0.12f, 0.05f}, 0.045f), c.cap);
    add(Disc(p, {0.665f, 0.52f}, 0.016f), c.navy);
    add(Disc(p, {0.735f, 0.52f}, 0.016f), c.navy);
    // The nozzle in the character's hand, at the hose's end.
    add(Disc(p, {0.56f, 0.52f}, 0.05f), c.navy);
}

}  // namespace

IconColours GameIconColours() {
    IconColours c;
    c.sand = content::tuning().palettes[0].sand;
    c.ground = content::tuning().palettes[0].ground;
    return c;
}

std::vector<std::uint8_t> PaintIcon(int size, const IconColours& colours) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4u);
    constexpr int kSamples = 4;  // a side: 16 samples a pixel
    Layer layers[32];
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            glm::vec3 sum(0.0f);
            float alphaSum = 0.0f;
            float n = 0.0f;
            // One sample where no edge comes near the pixel, sixteen where one crosses it.
            const float pixel = 1.0f / static_cast<float>(size);
            const glm::vec2 centre{(static_cast<float>(x) + 0.5f) * pixel, (static_cast<float>(y) + 0.5f) * pixel};
            int count = 0;
            Shapes(centre, colours, layers, count);
            float nearest = 1e9f;
            for (int i = 0; i < count; ++i) nearest = std::min(nearest, std::fabs(layers[i].distance));
            const int samples = nearest > pixel ? 1 : kSamples;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const glm::vec2 p =
                        samples == 1
                            ? centre
                            : glm::vec2{(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples) * pixel,
                                        (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples) * pixel};
                    if (samples != 1) Shapes(p, colours, layers, count);
                    glm::vec3 colour(0.0f);
                    float alpha = 0.0f;
                    for (int i = 0; i < count; ++i) {
                        if (layers[i].distance > 0.0f) continue;
                        colour = layers[i].colour;
                        alpha = 1.0f;
                    }
                    sum += colour * alpha;
                    alphaSum += alpha;
                    n += 1.0f;
                }
            }
            const float a = alphaSum / n;
            const glm::vec3 straight = alphaSum > 0.0f ? sum / alphaSum : glm::vec3(0.0f);
            std::uint8_t* px =
                &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4u];
            for (int k = 0; k < 3; ++k)
                px[k] = static_cast<std::uint8_t>(std::lround(std::clamp(straight[k], 0.0f, 1.0f) * 255.0f));
            px[3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
        }
    }
    return rgba;
}

}  // namespace icons
