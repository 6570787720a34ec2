/*
 * Gives the window parts their plain backgrounds as entries in a sprite table, and draws the marks
 * that go with them as screen shapes. AddWindowPartLooks fills the table by sprite key, while
 * DecorateWindowParts picks a drawing by the object's own name and sizes it from the object's
 * screen rectangle. Strokes, ticks and locks are put together from a few basic shapes. Later
 * shapes cover earlier ones, so the order of the calls is part of each picture.
 */
#include "content/look/MapAndCollectionLooks.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/World.hpp"

namespace content {

using engine::draw::DrawList;
using engine::draw::QuadShape;

namespace {

constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kNavy{0.14f, 0.18f, 0.32f, 1.0f};
constexpr glm::vec4 kGreen{0.36f, 0.80f, 0.36f, 1.0f};
constexpr glm::vec4 kDarkGreen{0.18f, 0.52f, 0.22f, 1.0f};
constexpr glm::vec4 kRed{0.95f, 0.28f, 0.25f, 1.0f};
constexpr glm::vec4 kGold{1.0f, 0.80f, 0.18f, 1.0f};
constexpr glm::vec4 kSlate{0.40f, 0.43f, 0.55f, 1.0f};

// A bar from a to b of the given thickness, with round ends.
void Stroke(DrawList& list, glm::vec2 a, glm::vec2 b, float thickness, glm::vec4 color) {
    // Half the thickness is added at each end, so the round caps are centred on a and b. With a
    // length of 10 and a thickness of 4 the half size is 7 by 2 and the corner radius 2.
    const glm::vec2 d = b - a;
    const float length = glm::length(d);
    // Equal points give no direction, so nothing is drawn, not even a dot.
    if (length <= 0.0f) return;
    list.AddScreenShape(QuadShape::RoundedRect, (a + b) * 0.5f, {length * 0.5f + thickness * 0.5f, thickness * 0.5f},
                        color, thickness * 0.5f, std::atan2(d.y, d.x));
}

void Tick(DrawList& list, glm::vec2 centre, float size, float thickness, glm::vec4 color) {
    // Y grows upwards: the knee lies below the centre, and both strokes end on it so that their
    // round caps form the corner.
    const glm::vec2 knee = centre + glm::vec2(-0.12f, -0.32f) * size;
    Stroke(list, centre + glm::vec2(-0.45f, 0.02f) * size, knee, thickness, color);
    Stroke(list, knee, centre + glm::vec2(0.48f, 0.42f) * size, thickness, color);
}

void Lock(DrawList& list, glm::vec2 centre, float size, glm::vec4 body, glm::vec4 shackle) {
    list.AddScreenShape(QuadShape::Ring, centre + glm::vec2(0.0f, 0.16f * size), glm::vec2(0.26f * size), shackle);
    // Drawn after the ring to hide its lower part: at size 1 the ring spans -0.10 to 0.42 in
    // height and the body -0.38 to 0.14.
    list.AddScreenShape(QuadShape::RoundedRect, centre + glm::vec2(0.0f, -0.12f * size), {0.36f * size, 0.26f * size},
                        body, 0.08f * size);
    list.AddScreenShape(QuadShape::Circle, centre + glm::vec2(0.0f, -0.10f * size), glm::vec2(0.06f * size), shackle);
}

}  // namespace

void AddWindowPartLooks(engine::draw::LookTable& t) {
    t.sprites["collection_tile"] = {QuadShape::RoundedRect, {0.45f, 0.62f, 0.92f, 1.0f}, 0.18f};
    t.sprites["button_close"] = {QuadShape::Circle, kRed, 0.5f};
    t.sprites["button_page"] = {QuadShape::RoundedRect, {0.26f, 0.56f, 0.98f, 1.0f}, 0.3f};
    t.sprites["map_path_dot"] = {QuadShape::Circle, {0.72f, 0.50f, 0.30f, 1.0f}, 0.5f};
    t.sprites["map_board"] = {QuadShape::RoundedRect, {0.97f, 0.86f, 0.62f, 1.0f}, 0.06f};
}

bool DecorateWindowParts(const engine::SceneObject& o, const engine::ScreenRect& rect, float alpha, DrawList& list) {
    const std::string& name = o.name();
    const auto c = rect.Corners();
    // Opposite corners give the centre and edge lengths the half size, so both hold for a turned
    // rectangle too.
    const glm::vec2 centre = (glm::vec2(c[0]) + glm::vec2(c[2])) * 0.5f;
    const glm::vec2 half{glm::length(c[3] - c[0]) * 0.5f, glm::length(c[1] - c[0]) * 0.5f};
    // The shorter half side scales the marks, which keeps them undistorted in a long rectangle.
    const float r = std::min(half.x, half.y);
    auto fade = [alpha](glm::vec4 col) { return glm::vec4(glm::vec3(col), col.a * alpha); };
    if (name == "BtnClose") {
        const float arm = r * 0.34f, thick = r * 0.2f;
        Stroke(list, centre - glm::vec2(arm), centre + glm::vec2(arm), thick, fade(kWhite));
        Stroke(list, centre + glm::vec2(-arm, arm), centre + glm::vec2(arm, -arm), thick, fade(kWhite));
        return true;
    }
    if (name == "BtnPreviousPage" || name == "BtnNextPage") {
        // The sign mirrors one chevron for both buttons. With r at 50 the next arrow has its tip
        // at x +14 and its tails at x -7, 21 above and below.
        const float s = name == "BtnNextPage" ? 1.0f : -1.0f, thick = r * 0.22f;
        const glm::vec2 tip = centre + glm::vec2(s * r * 0.28f, 0.0f);
        Stroke(list, tip, tip + glm::vec2(-s * r * 0.42f, r * 0.42f), thick, fade(kWhite));
        Stroke(list, tip, tip + glm::vec2(-s * r * 0.42f, -r * 0.42f), thick, fade(kWhite));
        return true;
    }
    // The map's spots: their holders are switched by the spot's state, so each draws its own mark.
    if (name == "Selected") {
        list.AddScreenShape(QuadShape::Circle, centre, glm::vec2(r), fade(kGreen));
        list.AddScreenShape(QuadShape::Ring, centre, glm::vec2(r), fade(kDarkGreen));
        const glm::vec2 badge = centre + glm::vec2(0.70f, 0.70f) * r;
        list.AddScreenShape(QuadShape::Circle, badge, glm::vec2(r * 0.42f), fade(kWhite));
        Tick(list, badge, r * 0.5f, r * 0.13f, fade(kDarkGreen));
        return true;
    }
    if (name == "Locked") {
        // A switched-off holder is still claimed with true, but gets no picture.
        if (!o.activeOwn()) return true;
        list.AddScreenShape(QuadShape::Ring, centre, glm::vec2(r), fade(kSlate));
        Lock(list, centre, r * 1.3f, fade(kNavy), fade(kNavy));
        return true;
    }
    if (name == "BtnSelect") {
        // The level to play next: a bright ring round it and a pin standing over it.
        list.AddScreenShape(QuadShape::Circle, centre, glm::vec2(r * 1.2f), fade(kWhite));
        list.AddScreenShape(QuadShape::Circle, centre, glm::vec2(r), fade(kGold));
        // The pin bobs gently, so the eye finds it.
        const float t = static_cast<float>(o.world().time().time);
        // The height swings between 1.38 and 1.52 r, once in about 1.6 seconds of world time.
        const glm::vec2 pin = centre + glm::vec2(0.0f, r * (1.45f + 0.07f * std::sin(t * 4.0f)));
        list.AddScreenShape(QuadShape::Diamond, pin + glm::vec2(0.0f, -r * 0.2f), {r * 0.28f, r * 0.4f}, fade(kRed));
        list.AddScreenShape(QuadShape::Circle, pin, glm::vec2(r * 0.3f), fade(kRed));
        list.AddScreenShape(QuadShape::Circle, pin, glm::vec2(r * 0.12f), fade(kWhite));
        return true;
    }
    return false;
}

}  // namespace content
