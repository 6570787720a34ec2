#include "content/look/GameLooks.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "content/InterfaceKit.hpp"
#include "content/Tuning.hpp"
#include "content/look/TreasurePictures.hpp"
#include "content/look/TreasureLooks.hpp"
#include "content/look/MapAndCollectionLooks.hpp"
#include "content/look/WindowLooks.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/view/Camera.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/rope/Rope.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/economy/MoneyArea.hpp"
#include "game/economy/SellManager.hpp"
#include "game/player/HoseStrain.hpp"
#include "game/player/Player.hpp"
#include "game/upgrades/UpgradeArea.hpp"
#include "game/util/CameraFollow.hpp"
#include "game/vacuum/ColliderSpheres.hpp"
#include "game/vacuum/ResistanceCounter.hpp"
#include "game/vacuum/SetInteractiveShaderEffects.hpp"

namespace content {

using engine::draw::DrawList;
using engine::draw::LitVertex;
using engine::draw::LookTable;
using engine::draw::MaterialLook;
using engine::draw::MeshKind;
using engine::draw::QuadShape;
using engine::draw::SpriteLook;

namespace {

// The one palette of the game: warm wood, white stone, a blue hose, green money, cyan gems.
constexpr glm::vec4 kCream{0.98f, 0.95f, 0.88f, 1.0f};
constexpr glm::vec4 kWood{0.93f, 0.56f, 0.30f, 1.0f};
constexpr glm::vec4 kStone{0.93f, 0.91f, 0.87f, 1.0f};
constexpr glm::vec4 kHose{0.22f, 0.52f, 0.96f, 1.0f};
constexpr glm::vec4 kMoney{0.42f, 0.84f, 0.40f, 1.0f};
constexpr glm::vec4 kGem{0.35f, 0.88f, 1.0f, 1.0f};
constexpr glm::vec4 kRed{0.95f, 0.28f, 0.25f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kNavy{0.14f, 0.18f, 0.32f, 1.0f};
constexpr glm::vec4 kGold{1.0f, 0.80f, 0.18f, 1.0f};

// Each treasure kind: its mesh and colour, and the colour of its tile in the collection.
struct TreasureLook {
    MeshKind mesh;
    glm::vec4 color;
    QuadShape icon;
};
const TreasureLook kTreasures[15] = {
    {MeshKind::Cylinder, {0.95f, 0.30f, 0.35f, 1}, QuadShape::Ring},     // Bicycle
    {MeshKind::Cube, {0.25f, 0.60f, 0.98f, 1}, QuadShape::RoundedRect},  // Car
    {MeshKind::Sphere, {0.98f, 0.98f, 0.98f, 1}, QuadShape::Circle},     // Football
    {MeshKind::Cube, {0.70f, 0.74f, 0.80f, 1}, QuadShape::RoundedRect},  // Robot
    {MeshKind::Cube, {0.85f, 0.45f, 0.20f, 1}, QuadShape::Diamond},      // Guitar
    {MeshKind::Cone, {1.0f, 0.75f, 0.15f, 1}, QuadShape::Diamond},       // Megaphone
    {MeshKind::Cube, {0.92f, 0.92f, 0.86f, 1}, QuadShape::RoundedRect},  // Newspaper
    {MeshKind::Sphere, {0.90f, 0.92f, 1.0f, 1}, QuadShape::Circle},      // Ghost
    {MeshKind::Cylinder, {1.0f, 0.84f, 0.25f, 1}, QuadShape::Ring},      // Ring
    {MeshKind::Cone, {0.55f, 0.35f, 0.20f, 1}, QuadShape::Diamond},      // Bow
    {MeshKind::Cylinder, {0.60f, 0.35f, 0.90f, 1}, QuadShape::Circle},   // Shield
    {MeshKind::Sphere, {0.95f, 0.55f, 0.15f, 1}, QuadShape::Circle},     // Helmet
    {MeshKind::Cube, {0.30f, 0.75f, 0.55f, 1}, QuadShape::RoundedRect},  // Book
    {MeshKind::Cube, {0.98f, 0.96f, 0.90f, 1}, QuadShape::RoundedRect},  // Bone
    {MeshKind::Cylinder, {0.95f, 0.40f, 0.70f, 1}, QuadShape::Circle},   // Hat
};

glm::mat4 Box(glm::vec3 centre, glm::vec3 size) { return glm::scale(glm::translate(glm::mat4(1.0f), centre), size); }

float Now(const engine::Component& c) { return static_cast<float>(c.sceneObject().world().time().time); }

// A fence as posts and two rails along its longer side, over the collider's box.
void DrawFence(const engine::Renderer& r, DrawList& list) {
    const auto* box = r.sceneObject().Get<engine::BoxCollider>();
    if (!box) return;
    const glm::mat4 m = r.transform().toWorldMatrix();
    const glm::vec3 size = box->size();
    const bool alongX = size.x >= size.z;
    const float length = alongX ? size.x : size.z, h = size.y;
    const int posts = std::max(2, static_cast<int>(std::ceil(length / 2.5f)) + 1);
    for (int i = 0; i < posts; ++i) {
        const float t = -length / 2.0f + length * static_cast<float>(i) / static_cast<float>(posts - 1);
        const glm::vec3 at = alongX ? glm::vec3(t, 0.0f, 0.0f) : glm::vec3(0.0f, 0.0f, t);
        list.Add(MeshKind::Cube, m * Box(at + glm::vec3(0, 0.05f * h, 0), {0.45f, h * 1.1f, 0.45f}), kCream);
    }
    for (float y : {-0.12f * h, 0.28f * h}) {
        const glm::vec3 railSize = alongX ? glm::vec3(length, 0.3f * h, 0.22f) : glm::vec3(0.22f, 0.3f * h, length);
        list.Add(MeshKind::Cube, m * Box({0, y, 0}, railSize), kWood);
    }
}

// The gate's wall: red and white blocks that sink into the ground as it opens.
void DrawWall(const engine::Renderer& r, DrawList& list) {
    const auto* box = r.sceneObject().Get<engine::BoxCollider>();
    const glm::vec3 size = box ? box->size() : glm::vec3(6.0f, 3.0f, 0.3f);
    const float open = std::clamp(r.propertyBlock().GetFloat("_OpenValue", 0.0f), 0.0f, 1.0f);
    if (open >= 1.0f) return;
    const glm::mat4 m = glm::translate(r.transform().toWorldMatrix(), {0.0f, -open * (size.y + 0.2f), 0.0f});
    const int blocks = 5;
    for (int i = 0; i < blocks; ++i) {
        const float w = size.x / blocks;
        const float x = -size.x / 2.0f + w * (static_cast<float>(i) + 0.5f);
        list.Add(MeshKind::Cube, m * Box({x, 0, 0}, {w, size.y * 0.8f, 0.5f}), i % 2 ? kWhite : kRed);
    }
}

void DrawStopSign(const engine::Renderer& r, DrawList& list) {
    glm::mat4 m = glm::translate(r.transform().toWorldMatrix(), {0.0f, 2.1f, -0.35f});
    m = glm::rotate(m, glm::radians(90.0f), {1, 0, 0});
    list.Add(MeshKind::Cylinder, glm::scale(m, {1.3f, 0.12f, 1.3f}), kWhite);
    list.Add(MeshKind::Cylinder, glm::translate(glm::scale(m, {1.1f, 0.14f, 1.1f}), {0, -0.1f, 0}), kRed);
}

void DrawGem(const engine::Renderer& r, DrawList& list) {
    const float t = Now(r);
    const glm::vec3 p = r.transform().worldPosition();
    const float bob = 0.12f * std::sin(t * 3.0f + p.x);
    glm::mat4 m = glm::translate(glm::mat4(1.0f), p + glm::vec3(0.0f, 0.25f + bob, 0.0f));
    m = glm::rotate(m, t * 1.8f + p.z, {0, 1, 0});
    list.Add(MeshKind::Cone, m * Box({0, 0.22f, 0}, {0.6f, 0.44f, 0.6f}), kGem);
    list.Add(MeshKind::Cone, glm::rotate(m, glm::radians(180.0f), {1, 0, 0}) * Box({0, 0.22f, 0}, {0.6f, 0.44f, 0.6f}),
             kGem * glm::vec4(0.75f, 0.85f, 1.0f, 1.0f));
    list.AddShadow({p.x, 0.0f, p.z}, 0.3f);
}

// A buried gem's glint: a small turning sparkle just above the sand.
void DrawGlint(const engine::Renderer& r, DrawList& list) {
    const float t = Now(r);
    const glm::vec3 p = r.transform().worldPosition();
    const float pulse = 0.5f + 0.5f * std::sin(t * 5.0f + p.x * 3.0f);
    const float s = 0.35f + 0.3f * pulse;
    glm::mat4 m = glm::translate(glm::mat4(1.0f), p + glm::vec3(0, 0.15f, 0));
    m = glm::rotate(m, t * 2.0f + p.z, {0, 1, 0});
    const glm::vec4 c{0.80f, 1.0f, 1.0f, 1.0f};
    list.Add(MeshKind::Cube, m * Box({0, 0, 0}, {s, 0.06f, 0.06f}), c);
    list.Add(MeshKind::Cube, m * Box({0, 0, 0}, {0.06f, 0.06f, s}), c);
    list.Add(MeshKind::Cube, m * Box({0, 0, 0}, {0.06f, s * 0.8f, 0.06f}), c);
}

// Hard rock: a grey slab the size of its block with a lighter, uneven top, so a run of rock cells
// reads as one stone.
void DrawHardRock(const engine::Renderer& r, DrawList& list) {
    const auto* box = r.sceneObject().Get<engine::BoxCollider>();
    if (!box) return;
    const glm::vec3 p = r.transform().worldPosition(), size = box->size();
    const glm::vec4 stone{0.50f, 0.50f, 0.54f, 1.0f}, top{0.66f, 0.66f, 0.70f, 1.0f};
    list.Add(MeshKind::Cube, Box({p.x, size.y * 0.4f, p.z}, {size.x, size.y * 0.8f, size.z}), stone);
    const int bumps = std::max(1, static_cast<int>(std::round(std::max(size.x, size.z) / 0.5f)));
    for (int i = 0; i < bumps; ++i) {
        const float f = (static_cast<float>(i) + 0.5f) / static_cast<float>(bumps) - 0.5f;
        const glm::vec3 at =
            size.x >= size.z ? glm::vec3(p.x + f * size.x, 0.0f, p.z) : glm::vec3(p.x, 0.0f, p.z + f * size.z);
        const float h = size.y * (0.85f + 0.15f * std::sin(at.x * 7.0f + at.z * 5.0f));
        const glm::vec3 cap = size.x >= size.z
                                  ? glm::vec3(size.x / static_cast<float>(bumps) * 0.9f, 0.2f, size.z * 0.8f)
                                  : glm::vec3(size.x * 0.8f, 0.2f, size.z / static_cast<float>(bumps) * 0.9f);
        list.Add(MeshKind::Cube, Box({at.x, h, at.z}, cap), top);
    }
    list.AddShadow({p.x, 0.0f, p.z}, 0.5f * std::max(size.x, size.z));
}

// A post the hose bends round: a round wooden pole with a cap.
void DrawPost(const engine::Renderer& r, DrawList& list) {
    const auto* box = r.sceneObject().Get<engine::BoxCollider>();
    if (!box) return;
    const glm::vec3 p = r.transform().worldPosition(), size = box->size();
    list.Add(MeshKind::Cylinder, Box({p.x, size.y / 2.0f, p.z}, {size.x, size.y, size.z}), kWood);
    list.Add(MeshKind::Cylinder, Box({p.x, size.y + 0.05f, p.z}, {size.x * 1.2f, 0.12f, size.z * 1.2f}), kCream);
    list.AddShadow({p.x, 0.0f, p.z}, 0.4f);
}

// A buried treasure's mark: a golden sparkle, other than a gem's, so a player knows something else lies
// under that cell.
void DrawTreasureGlint(const engine::Renderer& r, DrawList& list) {
    const float t = Now(r);
    const glm::vec3 p = r.transform().worldPosition();
    const float s = 0.45f + 0.25f * (0.5f + 0.5f * std::sin(t * 4.0f + p.x * 2.0f));
    glm::mat4 m = glm::translate(glm::mat4(1.0f), p + glm::vec3(0, 0.18f, 0));
    m = glm::rotate(m, -t * 1.5f + p.z, {0, 1, 0});
    const glm::vec4 c{1.0f, 0.84f, 0.25f, 1.0f};
    list.Add(MeshKind::Cube, m * Box({0, 0, 0}, {s, 0.07f, 0.07f}), c);
    list.Add(MeshKind::Cube, m * Box({0, 0, 0}, {0.07f, 0.07f, s}), c);
    list.Add(MeshKind::Cube, glm::rotate(m, glm::radians(45.0f), {0, 1, 0}) * Box({0, 0, 0}, {s * 0.7f, 0.07f, 0.07f}),
             c);
    list.Add(MeshKind::Cube, glm::rotate(m, glm::radians(45.0f), {0, 1, 0}) * Box({0, 0, 0}, {0.07f, 0.07f, s * 0.7f}),
             c);
}

void DrawFinishPad(const engine::Renderer& r, DrawList& list) {
    const auto* box = r.sceneObject().Get<engine::BoxCollider>();
    const glm::vec3 size = box ? box->size() : glm::vec3(6.0f, 3.0f, 3.0f);
    const glm::vec3 p = r.transform().worldPosition();
    const int nx = 8, nz = 4;
    const float fx = static_cast<float>(nx), fz = static_cast<float>(nz);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nz; ++j) {
            const glm::vec3 at{p.x - size.x / 2 + size.x / fx * (static_cast<float>(i) + 0.5f), 0.05f,
                               p.z - size.z / 2 + size.z / fz * (static_cast<float>(j) + 0.5f)};
            list.Add(MeshKind::Cube, Box(at, {size.x / fx, 0.1f, size.z / fz}), (i + j) % 2 ? kNavy : kWhite);
        }
    for (float side : {-1.0f, 1.0f}) {
        list.Add(MeshKind::Cylinder, Box({p.x + side * size.x / 2, 1.5f, p.z}, {0.3f, 3.0f, 0.3f}), kCream);
    }
    list.Add(MeshKind::Cube, Box({p.x, 3.0f, p.z}, {size.x + 0.4f, 0.5f, 0.3f}), kRed);
}

bool DrawRenderer(const engine::Renderer& r, DrawList& list) {
    const std::string& m = r.material;
    if (dynamic_cast<const engine::SpriteRenderer*>(&r)) {
        DrawStopSign(r, list);
        return true;
    }
    if (m == "fence") return DrawFence(r, list), true;
    if (m == "road_block") return DrawWall(r, list), true;
    if (m == "gem") return DrawGem(r, list), true;
    if (m == "gem_glint") return DrawGlint(r, list), true;
    if (m == "finish_pad") return DrawFinishPad(r, list), true;
    if (m == "hard_rock") return DrawHardRock(r, list), true;
    if (m == "post") return DrawPost(r, list), true;
    if (m == "treasure_glint") return DrawTreasureGlint(r, list), true;
    if (m.rfind("treasure_", 0) == 0) {
        const int kind = std::atoi(m.c_str() + 9);
        if (kind >= 0 && kind < 15) return DrawTreasure(r, kind, kTreasures[kind].color * r.color, list), true;
    }
    // The hose's own renderer carries its stretch values; the tube is drawn from the rope's mesh.
    if (m == "hose") return true;
    return false;
}

void Pill(DrawList& list, glm::vec2 centre, glm::vec2 half, glm::vec4 color) {
    list.AddScreenShape(QuadShape::RoundedRect, centre, half, color, std::min(half.x, half.y));
}

// A pointing hand in its rectangle: the index finger up to the fingertip, the folded fingers, the thumb
// and a cuff, each with a dark rim so it reads over the buttons and the world, and a ring where it taps.
template <class Fade>
void DrawPointingHand(const std::array<glm::vec3, 4>& c, const Fade& fade, DrawList& list) {
    const glm::vec2 o(c[0]), right = glm::vec2(c[3]) - o, up = glm::vec2(c[1]) - o;
    const float w = glm::length(right);
    if (w <= 0.0f) return;
    auto at = [&](float fx, float fy) { return o + right * fx + up * fy; };
    const float h = glm::length(up);
    const float angle = std::atan2(right.y, right.x);
    const glm::vec4 skin{1.0f, 0.84f, 0.68f, 1.0f};
    struct Part {
        QuadShape shape;
        glm::vec2 at, half;
        float turn;
    };
    const Part parts[] = {
        {QuadShape::RoundedRect, at(0.47f, 0.32f), {0.30f * w, 0.26f * h}, 0.0f},
        {QuadShape::RoundedRect, at(0.22f, 0.67f), {0.10f * w, 0.25f * h}, 0.0f},
        {QuadShape::Circle, at(0.43f, 0.53f), glm::vec2(0.11f * w), 0.0f},
        {QuadShape::Circle, at(0.60f, 0.51f), glm::vec2(0.11f * w), 0.0f},
        {QuadShape::Circle, at(0.75f, 0.45f), glm::vec2(0.10f * w), 0.0f},
        {QuadShape::RoundedRect, at(0.16f, 0.36f), {0.08f * w, 0.15f * h}, 0.55f},
    };
    const float rim = std::max(2.0f, 0.035f * w);
    const glm::vec2 tip = at(kHandFingertip.x, kHandFingertip.y);
    list.AddScreenShape(QuadShape::Ring, tip, glm::vec2(0.30f * w), fade({1.0f, 1.0f, 1.0f, 0.85f}), 0.0f, angle);
    for (const Part& p : parts)
        list.AddScreenShape(p.shape, p.at, p.half + glm::vec2(rim), fade(kNavy), std::min(p.half.x, p.half.y) + rim,
                            angle + p.turn);
    for (const Part& p : parts)
        list.AddScreenShape(p.shape, p.at, p.half, fade(skin), std::min(p.half.x, p.half.y), angle + p.turn);
    list.AddScreenShape(QuadShape::RoundedRect, at(0.56f, 0.07f), {0.27f * w + rim, 0.07f * h + rim}, fade(kNavy),
                        0.07f * h + rim, angle);
    list.AddScreenShape(QuadShape::RoundedRect, at(0.56f, 0.07f), {0.27f * w, 0.07f * h}, fade(kHose), 0.07f * h, angle);
}

// Icons and backings of interface objects that are only a label or an empty rectangle in the layout.
void Decorate(const engine::SceneObject& o, const engine::ScreenRect& rect, float alpha, DrawList& list) {
    if (DecorateWindowPart(o, rect, alpha, list)) return;
    if (DecorateWindowParts(o, rect, alpha, list)) return;
    const std::string& name = o.name();
    const auto c = rect.Corners();
    const glm::vec2 centre = (glm::vec2(c[0]) + glm::vec2(c[2])) * 0.5f;
    const glm::vec2 half{glm::length(c[3] - c[0]) * 0.5f, glm::length(c[1] - c[0]) * 0.5f};
    auto fade = [alpha](glm::vec4 col) { return glm::vec4(glm::vec3(col), col.a * alpha); };
    if (name == "TxtCurrency") {
        const engine::SceneObject* parent = o.transform().parent() ? &o.transform().parent()->sceneObject() : nullptr;
        const bool gems = parent && parent->name() == "GemCurrencyCounter";
        // The icon sits at the end away from the number, which reads from the screen's edge.
        const engine::Text* label = o.Get<engine::Text>();
        const float side = label && label->alignment == engine::TextAlignment::Right ? -1.0f : 1.0f;
        Pill(list, centre + glm::vec2(side * half.y * 0.2f, 0.0f), {half.x + half.y * 0.2f, half.y * 0.72f},
             fade({0.10f, 0.14f, 0.28f, 0.55f}));
        const glm::vec2 icon{centre.x + side * (half.x - half.y * 0.55f), centre.y};
        if (gems) {
            list.AddScreenShape(QuadShape::Diamond, icon, glm::vec2(half.y * 0.55f), fade(kGem));
        } else {
            list.AddScreenShape(QuadShape::Circle, icon, glm::vec2(half.y * 0.55f), fade({0.85f, 0.60f, 0.10f, 1}));
            list.AddScreenShape(QuadShape::Circle, icon, glm::vec2(half.y * 0.42f), fade(kGold));
        }
    } else if (name == "Joystick") {
        list.AddScreenShape(QuadShape::Circle, centre, half, fade({0.10f, 0.14f, 0.28f, 0.25f}));
        list.AddScreenShape(QuadShape::Ring, centre, half, fade({1, 1, 1, 0.75f}));
    } else if (name == "TargetingArrow") {
        // A chevron pointing along the rectangle's up axis.
        const glm::vec2 up = glm::normalize(glm::vec2(c[1] - c[0]));
        const float angle = std::atan2(up.y, up.x) - 1.5707963f;
        list.AddScreenShape(QuadShape::Diamond, centre, {half.x * 0.55f, half.y * 0.75f},
                            fade({0.10f, 0.14f, 0.28f, 0.5f}), 0.0f, angle);
        list.AddScreenShape(QuadShape::Diamond, centre, {half.x * 0.45f, half.y * 0.65f}, fade(kGold), 0.0f, angle);
    } else if (name == "BtnLevelMap" || name == "BtnCollection") {
        const glm::vec2 icon = centre + glm::vec2(0.0f, half.y * 0.12f);
        if (name == "BtnLevelMap") {
            list.AddScreenShape(QuadShape::Circle, icon, glm::vec2(half.x * 0.32f), fade(kWhite));
            list.AddScreenShape(QuadShape::Circle, icon, glm::vec2(half.x * 0.14f), fade(kRed));
        } else {
            list.AddScreenShape(QuadShape::Diamond, icon, glm::vec2(half.x * 0.38f), fade(kGold));
        }
    } else if (name == "BtnSettings") {
        // A cog: teeth round a ring.
        const glm::vec2 icon = centre + glm::vec2(0.0f, half.y * 0.12f);
        for (int k = 0; k < 4; ++k)
            list.AddScreenShape(QuadShape::RoundedRect, icon, {half.x * 0.42f, half.x * 0.1f}, fade(kWhite), 2.0f,
                                0.785398f * static_cast<float>(k));
        list.AddScreenShape(QuadShape::Ring, icon, glm::vec2(half.x * 0.34f), fade(kWhite));
    } else if (name == "DragHand") {
        // A fingertip pressing down: the finger, the tip's ring where it touches, and a soft shadow.
        const float r = std::min(half.x, half.y);
        list.AddScreenShape(QuadShape::Circle, centre + glm::vec2(0.0f, -r * 0.55f), glm::vec2(r * 0.55f),
                            fade({1, 1, 1, 0.35f}));
        list.AddScreenShape(QuadShape::Ring, centre + glm::vec2(0.0f, -r * 0.55f), glm::vec2(r * 0.7f), fade(kWhite));
        list.AddScreenShape(QuadShape::RoundedRect, centre + glm::vec2(r * 0.05f, r * 0.2f), {r * 0.26f, r * 0.75f},
                            fade({0.10f, 0.12f, 0.24f, 0.9f}), r * 0.26f);
        list.AddScreenShape(QuadShape::RoundedRect, centre + glm::vec2(r * 0.05f, r * 0.2f), {r * 0.2f, r * 0.69f},
                            fade({1.0f, 0.85f, 0.70f, 1}), r * 0.2f);
        list.AddScreenShape(QuadShape::RoundedRect, centre + glm::vec2(r * 0.45f, r * 0.05f), {r * 0.38f, r * 0.5f},
                            fade({1.0f, 0.85f, 0.70f, 1}), r * 0.3f);
    } else if (name == "Hand") {
        DrawPointingHand(c, fade, list);
    } else if (name == "Locked") {
        if (o.activeOwn()) list.AddScreenShape(QuadShape::RoundedRect, centre, {30, 26}, fade(kNavy), 6.0f);
    } else if (name == "Bag") {
        Pill(list, centre, half + glm::vec2(8.0f), fade({0.10f, 0.14f, 0.28f, 0.4f}));
    }
}

LookTable MakeLooks() {
    LookTable t;
    t.sky = {0.58f, 0.84f, 0.98f, 1.0f};
    t.drawRenderer = DrawRenderer;
    t.decorate = Decorate;
    for (const Palette& p : tuning().palettes)
        t.materials[std::string("ground_") + p.name] = {MeshKind::Cube, {p.ground, 1.0f}, {44.0f, 0.1f, 44.0f}, false};
    t.materials["pit_border"] = {MeshKind::Cube, kStone, glm::vec3(1.0f), false};
    t.materials["money_bill"] = {MeshKind::Cube, kMoney, glm::vec3(0.5f, 0.12f, 0.25f), true};
    t.materials["suction_sphere"] = {MeshKind::Sphere, {0.55f, 0.80f, 1.0f, 1.0f}, glm::vec3(1.0f), false};
    t.materials["hose"] = {MeshKind::Cylinder, kHose, glm::vec3(1.0f), false};
    for (int i = 0; i < 15; ++i) {
        t.materials["treasure_" + std::to_string(i)] = {kTreasures[i].mesh, kTreasures[i].color, glm::vec3(1.0f), true};
        t.sprites["treasure_" + std::to_string(i)] = {kTreasures[i].icon, kTreasures[i].color, 0.25f};
    }
    // A gem on its way to or from the gem counter, as the counter draws its own.
    t.sprites["gem_flying"] = {QuadShape::Diamond, kGem, 0.0f};
    t.sprites["joystick_knob"] = {QuadShape::Circle, {1.0f, 1.0f, 1.0f, 0.92f}, 0.5f};
    t.sprites["button_map"] = {QuadShape::RoundedRect, {0.26f, 0.56f, 0.98f, 1.0f}, 0.3f};
    t.sprites["button_collection"] = {QuadShape::RoundedRect, {0.68f, 0.40f, 0.95f, 1.0f}, 0.3f};
    t.sprites["button_settings"] = {QuadShape::RoundedRect, {0.98f, 0.60f, 0.20f, 1.0f}, 0.3f};
    t.sprites["button_wide"] = {QuadShape::RoundedRect, {0.36f, 0.80f, 0.36f, 1.0f}, 0.4f};
    t.sprites["button_buy"] = {QuadShape::RoundedRect, {0.36f, 0.80f, 0.36f, 1.0f}, 0.3f};
    t.sprites["button_select"] = {QuadShape::Circle, {1.0f, 1.0f, 1.0f, 0.0f}, 0.5f};
    t.sprites["toggle_on"] = {QuadShape::RoundedRect, {0.36f, 0.80f, 0.36f, 1.0f}, 0.5f};
    t.sprites["toggle_off"] = {QuadShape::RoundedRect, {0.60f, 0.62f, 0.70f, 1.0f}, 0.5f};
    t.sprites["panel_row"] = {QuadShape::RoundedRect, {0.16f, 0.20f, 0.36f, 0.94f}, 0.15f};
    // A switch that is off: a slate dark enough for its white caption, light enough to stand off the panel.
    t.sprites["switch_off"] = {QuadShape::RoundedRect, {0.36f, 0.42f, 0.58f, 1.0f}, 0.5f};
    t.sprites["caption_plate"] = {QuadShape::RoundedRect, {0.10f, 0.12f, 0.24f, 0.72f}, 0.45f};
    t.sprites["button_close"] = {QuadShape::RoundedRect, {0.93f, 0.36f, 0.36f, 1.0f}, 0.5f};
    t.sprites["panel"] = {QuadShape::RoundedRect, {0.16f, 0.20f, 0.36f, 0.96f}, 0.08f};
    t.sprites["map_shape_on"] = {QuadShape::Circle, kGold, 0.5f};
    t.sprites["map_shape_off"] = {QuadShape::Circle, {0.62f, 0.64f, 0.72f, 1.0f}, 0.5f};
    t.sprites["badge_new"] = {QuadShape::Circle, {0.95f, 0.26f, 0.32f, 1.0f}, 0.5f};
    AddWindowSprites(t);
    AddTreasurePictureLooks(t);
    AddWindowPartLooks(t);
    return t;
}

// The cell's authored colour, softened towards the field's mean so the sand reads as one surface with
// a gentle grain rather than a checkerboard.
glm::vec3 PaletteSand(const game::ColliderSpheres& spheres, int column, int row, glm::vec3 mean) {
    return glm::mix(mean, glm::vec3(spheres.SampleColor(column, row)), 0.3f);
}

// A field's sand as a surface over its cells: each cell's corner heights from the dug surface, lowered
// and darkened as far as the cell is dug, with a skirt down to the ground round the edge.
void DrawSand(const game::ColliderSpheres& spheres, DrawList& list) {
    if (!spheres.upperLeftCorner || !spheres.bottomRightCorner) return;
    const int n = spheres.resolution;
    if (n < 2) return;
    const engine::SceneObject& root = spheres.transform().root().sceneObject();
    const auto* effects = root.FindInChildren<game::SetInteractiveShaderEffects>(true);
    const std::vector<std::uint8_t>* bytes = effects ? &effects->colors : nullptr;
    const glm::vec3 ul = spheres.upperLeftCorner->worldPosition(), br = spheres.bottomRightCorner->worldPosition();
    const float x0 = ul.x, z0 = br.z;
    const float step = (br.x - ul.x) / static_cast<float>(n - 1);
    // A field out of view costs nothing: the next one along is often off the screen.
    const glm::vec3 lo{std::min(ul.x, br.x) - step, 0.0f, std::min(ul.z, br.z) - step};
    const glm::vec3 hi{std::max(ul.x, br.x) + step, 0.4f, std::max(ul.z, br.z) + step};
    if (!engine::draw::ViewVolume(list.projection * list.view).SeesBox(lo, hi)) return;
    const float top = 0.32f, bottom = 0.03f;
    // How dug each cell is, 0..1: the cell counts as dug at the game's threshold.
    std::vector<float> dug(static_cast<std::size_t>(n * n), 0.0f);
    if (bytes && bytes->size() >= static_cast<std::size_t>(2 * n * n))
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const std::uint8_t g = (*bytes)[game::SetInteractiveShaderEffects::GreenIndex(j, i, 2 * n)];
                dug[static_cast<std::size_t>(i * n + j)] =
                    std::clamp(static_cast<float>(g) / (255.0f * 0.45f), 0.0f, 1.0f);
            }
    glm::vec3 mean(0.0f);
    for (int i = 0; i < n; i += 3)
        for (int j = 0; j < n; j += 3) mean += glm::vec3(spheres.SampleColor(j, i));
    const int samples = ((n + 2) / 3) * ((n + 2) / 3);
    mean /= static_cast<float>(samples);
    auto height = [&](int j, int i) { return top - (top - bottom) * dug[static_cast<std::size_t>(i * n + j)]; };
    // The surface: a cell field of the grid's cells, whose corner (cj, ci) lies half a step before cell
    // (cj, ci)'s centre.
    engine::draw::CellField& field = list.cellFields.emplace_back();
    field.origin = {x0 - 0.5f * step, z0 - 0.5f * step};
    field.step = step;
    field.columns = n;
    field.rows = n;
    field.heights.resize(static_cast<std::size_t>((n + 1) * (n + 1)));
    field.colors.assign(static_cast<std::size_t>(4 * n * n), 0);
    // Corners are shared by up to four cells; a corner takes the lowest, so dug cells open cleanly.
    for (int ci = 0; ci <= n; ++ci)
        for (int cj = 0; cj <= n; ++cj) {
            float h = top;
            for (int di = -1; di <= 0; ++di)
                for (int dj = -1; dj <= 0; ++dj) {
                    const int j = cj + dj, i = ci + di;
                    if (j >= 0 && i >= 0 && j < n && i < n) h = std::min(h, height(j, i));
                }
            field.heights[static_cast<std::size_t>(ci * (n + 1) + cj)] = h;
        }
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            if (!spheres.HasCell(j, i)) continue;
            const float d = dug[static_cast<std::size_t>(i * n + j)];
            const glm::vec3 sand = PaletteSand(spheres, j, i, mean);
            // Dug sand is wet and dark; the floor under it is a deeper shade of the same colour.
            const glm::vec3 col = glm::mix(sand, sand * glm::vec3(0.55f, 0.48f, 0.42f), d);
            std::uint8_t* texel = &field.colors[4 * static_cast<std::size_t>(i * n + j)];
            texel[0] = byte(col.r);
            texel[1] = byte(col.g);
            texel[2] = byte(col.b);
            texel[3] = 255;
        }
    // The skirt round the sand's edge (also where a place of the grid holds no sand), from the surface
    // down to the ground.
    const glm::vec4 side{mean * 0.82f, 1.0f};
    auto skirt = [&](glm::vec3 e0, glm::vec3 e1) {
        const glm::vec3 a0{e0.x, 0.0f, e0.z}, a1{e1.x, 0.0f, e1.z};
        list.triangles.push_back({a0, {0, 0, 1}, side});
        list.triangles.push_back({e0, {0, 0, 1}, side});
        list.triangles.push_back({e1, {0, 0, 1}, side});
        list.triangles.push_back({a0, {0, 0, 1}, side});
        list.triangles.push_back({e1, {0, 0, 1}, side});
        list.triangles.push_back({a1, {0, 0, 1}, side});
    };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            if (!spheres.HasCell(j, i)) continue;
            if (!spheres.HasCell(j, i - 1)) skirt(field.Corner(j, i), field.Corner(j + 1, i));
            if (!spheres.HasCell(j, i + 1)) skirt(field.Corner(j, i + 1), field.Corner(j + 1, i + 1));
            if (!spheres.HasCell(j - 1, i)) skirt(field.Corner(j, i), field.Corner(j, i + 1));
            if (!spheres.HasCell(j + 1, i)) skirt(field.Corner(j + 1, i), field.Corner(j + 1, i + 1));
        }
}

// The character: legs, body, head with a cap, arms, and the vacuum tank on its back; legs and arms
// swing while it runs and the body bobs.
void DrawCharacter(const game::Player& player, DrawList& list) {
    const engine::Transform& t = player.transform();
    const float time = Now(player);
    bool running = false;
    if (auto* animator = player.sceneObject().Get<engine::Animator>()) running = animator->GetBool("Running");
    const float swing = running ? std::sin(time * 13.0f) : 0.0f;
    const float bob = running ? 0.06f * std::fabs(std::cos(time * 13.0f)) : 0.02f * std::sin(time * 2.5f);
    glm::mat4 m = glm::translate(glm::mat4(1.0f), t.worldPosition());
    m = m * glm::mat4_cast(t.worldRotation());
    // Straining against the hose's end: a shake sideways and a lean forwards from the feet.
    if (const auto* strain = player.sceneObject().Get<game::HoseStrain>(); strain && strain->isStraining())
        m = glm::rotate(glm::translate(m, {strain->shake(), 0.0f, 0.0f}), glm::radians(strain->lean()), {1, 0, 0});
    const glm::vec4 shirt{0.98f, 0.40f, 0.34f, 1}, pants{0.22f, 0.32f, 0.62f, 1}, skin{1.0f, 0.80f, 0.64f, 1};
    for (float side : {-1.0f, 1.0f}) {
        glm::mat4 leg = glm::translate(m, {side * 0.17f, 0.75f, 0.0f});
        leg = glm::rotate(leg, side * swing * 0.7f, {1, 0, 0});
        list.Add(MeshKind::Cylinder, leg * Box({0, -0.36f, 0}, {0.22f, 0.72f, 0.22f}), pants);
        list.Add(MeshKind::Cube, leg * Box({0, -0.70f, 0.06f}, {0.24f, 0.12f, 0.34f}), kNavy);
        glm::mat4 arm = glm::translate(m, {side * 0.40f, 1.35f + bob, 0.0f});
        arm = glm::rotate(arm, -side * swing * 0.8f, {1, 0, 0});
        list.Add(MeshKind::Cylinder, arm * Box({0, -0.28f, 0}, {0.16f, 0.56f, 0.16f}), shirt);
        list.Add(MeshKind::Sphere, arm * Box({0, -0.58f, 0}, glm::vec3(0.18f)), skin);
    }
    list.Add(MeshKind::Cylinder, m * Box({0, 1.18f + bob, 0}, {0.62f, 0.70f, 0.46f}), shirt);
    list.Add(MeshKind::Sphere, m * Box({0, 1.78f + bob, 0}, glm::vec3(0.52f)), skin);
    list.Add(MeshKind::Sphere, m * Box({0, 1.92f + bob, -0.02f}, {0.56f, 0.30f, 0.56f}), {0.20f, 0.55f, 0.95f, 1});
    list.Add(MeshKind::Cube, m * Box({0, 1.92f + bob, 0.26f}, {0.40f, 0.06f, 0.26f}), {0.20f, 0.55f, 0.95f, 1});
    list.Add(MeshKind::Sphere, m * Box({0.1f, 1.80f + bob, 0.24f}, glm::vec3(0.07f)), kNavy);
    list.Add(MeshKind::Sphere, m * Box({-0.1f, 1.80f + bob, 0.24f}, glm::vec3(0.07f)), kNavy);
    // The backpack: a yellow tank with straps.
    list.Add(MeshKind::Cube, m * Box({0, 1.22f + bob, -0.38f}, {0.56f, 0.72f, 0.32f}), kGold);
    list.Add(MeshKind::Cylinder, m * Box({0, 1.62f + bob, -0.38f}, {0.30f, 0.12f, 0.30f}), {0.55f, 0.58f, 0.65f, 1});
    list.AddShadow(t.worldPosition(), 0.55f, 0.32f);
}

void DrawStation(const engine::Transform& anchor, DrawList& list) {
    const glm::vec3 p = anchor.worldPosition();
    const glm::vec3 g{p.x, 0.0f, p.z};
    list.Add(MeshKind::Cylinder, Box(g + glm::vec3(0, 0.4f, 0), {1.4f, 0.8f, 1.4f}), {0.30f, 0.36f, 0.52f, 1});
    list.Add(MeshKind::Cylinder, Box(g + glm::vec3(0, 0.95f, 0), {1.1f, 0.3f, 1.1f}), kHose);
    list.Add(MeshKind::Cylinder, Box(g + glm::vec3(0, 1.2f, 0), {1.2f, 0.2f, 1.2f}), kGold);
    list.AddShadow(g, 0.9f);
}

void DrawSellPoint(const game::SellManager& sell, DrawList& list) {
    const glm::vec3 p = sell.transform().worldPosition();
    list.Add(MeshKind::Cube, Box({p.x + 1.5f, 0.04f, p.z - 1.5f}, {5.5f, 0.08f, 1.8f}), {0.30f, 0.62f, 0.34f, 1});
}

void DrawStack(const game::MoneyArea& area, DrawList& list) {
    const glm::vec3 p = area.transform().worldPosition();
    list.Add(MeshKind::Cube, Box({p.x, 0.09f, p.z}, {1.2f, 0.04f, 1.6f}), {0.92f, 0.98f, 0.90f, 1});
}

void DrawUpgradeArea(const game::UpgradeArea& area, DrawList& list) {
    const glm::vec3 p = area.transform().worldPosition();
    const float s = tuning().upgradeAreaSize;
    const float t = Now(area);
    list.Add(MeshKind::Cube, Box({p.x, 0.04f, p.z}, {s, 0.08f, s}), kWhite);
    list.Add(MeshKind::Cube, Box({p.x, 0.06f, p.z}, {s - 0.4f, 0.08f, s - 0.4f}), {0.30f, 0.55f, 1.0f, 1});
    const float lift = 0.6f + 0.15f * std::sin(t * 3.0f);
    list.Add(MeshKind::Cone, Box({p.x, lift + 0.35f, p.z}, {0.9f, 0.6f, 0.9f}), kGold);
    list.Add(MeshKind::Cylinder, Box({p.x, lift - 0.15f, p.z}, {0.4f, 0.5f, 0.4f}), kGold);
}

}  // namespace

const LookTable& GameLooks() {
    static const LookTable table = MakeLooks();
    return table;
}

void GatherGame(engine::World& world, DrawList& list) {
    engine::draw::SceneIndex index;
    index.Build(world);
    GatherGame(index, list);
}

void GatherGame(const engine::draw::SceneIndex& index, DrawList& list) {
    // The land beyond the fences, a shade under the fields' own ground.
    const glm::vec3 ground = tuning().palettes[0].ground;
    list.Add(MeshKind::Cube, Box({0.0f, -0.2f, 20.0f}, {400.0f, 0.2f, 400.0f}), {ground * 0.86f, 1.0f});
    for (auto* spheres : index.Of<game::ColliderSpheres>()) DrawSand(*spheres, list);
    if (game::Player* player = game::Player::instance; player && player->sceneObject().active())
        DrawCharacter(*player, list);
    for (auto* sell : index.Of<game::SellManager>()) DrawSellPoint(*sell, list);
    for (auto* area : index.Of<game::MoneyArea>()) DrawStack(*area, list);
    for (auto* area : index.Of<game::UpgradeArea>()) DrawUpgradeArea(*area, list);
    // A board behind each gate's price, so the number reads over the wall, with a gem beside the
    // number: the price is in gems. It fades with the price once the gate is paid.
    for (auto* text : index.Of<engine::Text>()) {
        if (text->sceneObject().name() != "FloatingSign" || text->text.empty() || !text->enabled() ||
            !text->sceneObject().active() || text->color.a <= 0.001f)
            continue;
        const float alpha = text->color.a;
        const auto c = text->WorldCorners();
        const glm::vec3 centre = (c[0] + c[2]) * 0.5f;
        const float tw = glm::length(c[3] - c[0]), th = glm::length(c[1] - c[0]);
        const glm::vec3 right = tw > 0.0f ? (c[3] - c[0]) / tw : glm::vec3(1, 0, 0);
        const float icon = th * 0.8f, gap = th * 0.25f;
        const float w = tw + gap + icon + 0.8f, h = th + 0.4f;
        // The number moves left of the middle by half the icon's room; the board covers both.
        const glm::vec3 boardCentre = centre + right * ((gap + icon) * 0.5f);
        list.Add(MeshKind::Cube, Box(boardCentre + glm::vec3(0, 0, 0.08f), {w, h, 0.1f}), {glm::vec3(kNavy), alpha});
        list.Add(MeshKind::Cube, Box(boardCentre + glm::vec3(0, -h * 0.5f - 0.6f, 0.1f), {0.15f, 1.2f, 0.15f}),
                 {glm::vec3(kCream), alpha});
        const glm::vec3 gem = centre + right * (tw * 0.5f + gap + icon * 0.5f) + glm::vec3(0, 0, -0.05f);
        const glm::mat4 at = glm::translate(glm::mat4(1.0f), gem);
        list.Add(MeshKind::Cone, at * Box({0, icon * 0.2f, 0}, {icon * 0.8f, icon * 0.4f, 0.2f}),
                 {glm::vec3(kGem), alpha});
        list.Add(MeshKind::Cone,
                 glm::rotate(at, glm::radians(180.0f), {1, 0, 0}) *
                     Box({0, icon * 0.3f, 0}, {icon * 0.8f, icon * 0.6f, 0.2f}),
                 {glm::vec3(kGem) * glm::vec3(0.75f, 0.85f, 1.0f), alpha});
    }
    // Each hose's fixed end is its station.
    for (auto* rope : index.Of<engine::Rope>())
        if (engine::Transform* station = rope->endAttachment.get()) DrawStation(*station, list);
}

void GatherFrame(engine::World& world, int width, int height, DrawList& list) {
    list.Clear();
    static engine::draw::SceneIndex index;
    index.Build(world);
    engine::draw::SetCamera(world, width, height, list);
    engine::draw::GatherWorld(index, GameLooks(), list);
    GatherGame(index, list);
    engine::draw::GatherInterface(index, GameLooks(), list);
    list.pictures = TreasurePictures();
}

void FitCanvases(engine::World& world, int width, int height) {
    if (width <= 0 || height <= 0) return;
    // The interface is laid out for a portrait phone, 1080 x 1920. A screen narrower than that shape
    // matches its width and shows more height. A wider one (a desktop window) matches its height, but to
    // a shorter layout than the phone's: the full phone height on a landscape screen would shrink the
    // buttons and their captions below reading size, and the layout needs no more than this.
    constexpr glm::vec2 kPortrait{1080.0f, 1920.0f};
    constexpr float kLandscapeHeight = 1440.0f;
    const bool wider = static_cast<float>(width) * kPortrait.y > kPortrait.x * static_cast<float>(height);
    for (engine::Canvas* canvas : world.FindComponents<engine::Canvas>()) {
        canvas->referenceResolution = wider ? glm::vec2(kPortrait.x, kLandscapeHeight) : kPortrait;
        canvas->matchWidthOrHeight = wider ? 1.0f : 0.0f;
    }
}

void FollowCharacter(engine::SceneObject& camera) { camera.AddComponent<game::CameraFollow>().Snap(); }

}  // namespace content
