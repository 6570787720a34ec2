/*
 * Paints the upgrade and score window parts that are drawn from code, as flat shapes appended to a
 * DrawList. DecorateWindowPart picks a painter by the object's name, FrameOf turns the object's
 * rectangle into a centre, half extents and a scale, and the painter lays out its shapes as
 * fractions of those. Later shapes cover earlier ones, so the painters work from back to front.
 * Nothing is kept between calls: level, price, row fade and particles are read from the components
 * again. AddWindowSprites stands apart and fills in plain looks by sprite name.
 */
#include "content/look/WindowLooks.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/ScoreWindow.hpp"
#include "game/upgrades/UpgradeUIHolder.hpp"

namespace content {

using engine::draw::DrawList;
using engine::draw::QuadShape;

namespace {

// The game's palette (as in GameLooks): a blue hose, green money, gold coins, a red warning, navy ink.
constexpr glm::vec4 kHose{0.22f, 0.52f, 0.96f, 1.0f};
constexpr glm::vec4 kMoney{0.42f, 0.84f, 0.40f, 1.0f};
constexpr glm::vec4 kGold{1.0f, 0.80f, 0.18f, 1.0f};
// Coins and stars lay kGold over this shade, so it has to stay the darker of the two or their rims
// vanish.
constexpr glm::vec4 kGoldDeep{0.88f, 0.58f, 0.10f, 1.0f};
constexpr glm::vec4 kRed{0.95f, 0.28f, 0.25f, 1.0f};
constexpr glm::vec4 kOrange{0.98f, 0.60f, 0.20f, 1.0f};
constexpr glm::vec4 kNavy{0.14f, 0.18f, 0.32f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kPurple{0.68f, 0.40f, 0.95f, 1.0f};
constexpr glm::vec4 kGem{0.35f, 0.88f, 1.0f, 1.0f};

// The pieces of confetti, one of these each.
constexpr glm::vec4 kConfetti[] = {kGold, kRed, kHose, kMoney, kPurple, kGem, {1.0f, 0.55f, 0.75f, 1.0f}};

// An object's rectangle on screen, without its turn: shapes laid out from it stand upright even
// when the rectangle is rotated.
struct Frame {
    glm::vec2 centre;
    glm::vec2 half;
    // Screen pixels per canvas unit.
    float scale;
};

// Corners 0 and 2 are opposite, so their midpoint is the centre; 0 to 3 runs along the width and 0
// to 1 along the height. Measuring edge lengths instead of coordinate differences keeps the half
// extents right for a turned rectangle.
Frame FrameOf(const engine::ScreenRect& rect) {
    const auto c = rect.Corners();
    const glm::vec2 size = rect.size();
    Frame f;
    f.centre = (glm::vec2(c[0]) + glm::vec2(c[2])) * 0.5f;
    f.half = {glm::length(c[3] - c[0]) * 0.5f, glm::length(c[1] - c[0]) * 0.5f};
    // A rectangle 200 units wide whose edge covers 300 pixels gives 1.5. One without width falls
    // back to 1, which avoids dividing by zero.
    f.scale = size.x > 0.0f ? glm::length(c[3] - c[0]) / size.x : 1.0f;
    return f;
}

// Null for an object at the root, which is what ends the climb in RowOf.
const engine::SceneObject* ParentOf(const engine::SceneObject& o) {
    const engine::Transform* parent = o.transform().parent();
    return parent ? &parent->sceneObject() : nullptr;
}

// The row an object of the upgrade window belongs to: its parent's or its grandparent's.
const game::UpgradeUIHolder* RowOf(const engine::SceneObject& o) {
    // The climb goes on past the grandparent to the root if need be, and it starts above `o`, so a
    // holder on `o` itself is not found.
    for (const engine::SceneObject* up = ParentOf(o); up; up = ParentOf(*up))
        if (const auto* row = up->Get<game::UpgradeUIHolder>()) return row;
    return nullptr;
}

// A corner radius equal to the shorter half extent makes the two short ends full half circles. The
// angle is in radians.
void Pill(DrawList& list, glm::vec2 centre, glm::vec2 half, glm::vec4 color, float angle = 0.0f) {
    list.AddScreenShape(QuadShape::RoundedRect, centre, half, color, std::min(half.x, half.y), angle);
}

// Multiplies the alpha instead of replacing it, so a colour that is already translucent stays so
// in proportion.
glm::vec4 Faded(glm::vec4 c, float alpha) { return {glm::vec3(c), c.a * alpha}; }

void Coin(DrawList& list, glm::vec2 centre, float radius, float alpha) {
    list.AddScreenShape(QuadShape::Circle, centre, glm::vec2(radius), Faded(kGoldDeep, alpha));
    // The face is smaller than the rim and shifted up by 0.06 of the radius, so the rim shows 0.16
    // of the radius above it and 0.28 below, which reads as thickness.
    list.AddScreenShape(QuadShape::Circle, centre + glm::vec2(0.0f, radius * 0.06f), glm::vec2(radius * 0.78f),
                        Faded(kGold, alpha));
    list.AddScreenShape(QuadShape::RoundedRect, centre + glm::vec2(0.0f, radius * 0.06f),
                        {radius * 0.14f, radius * 0.46f}, Faded(kGoldDeep, alpha), radius * 0.1f);
}

// A round badge with a lighter face, as every icon of these windows has.
void Badge(DrawList& list, const Frame& f, glm::vec4 rim, glm::vec4 face, float alpha) {
    // The shorter side sets the radius, so the badge stays round and inside a rectangle that is
    // not square.
    const float r = std::min(f.half.x, f.half.y);
    list.AddScreenShape(QuadShape::Circle, f.centre, glm::vec2(r), Faded(rim, alpha));
    list.AddScreenShape(QuadShape::Circle, f.centre, glm::vec2(r * 0.86f), Faded(face, alpha));
}

// The hose length: a coil of hose and a double arrow under it.
void DrawLengthIcon(DrawList& list, const Frame& f, float alpha) {
    Badge(list, f, {0.12f, 0.34f, 0.78f, 1.0f}, kHose, alpha);
    const float r = std::min(f.half.x, f.half.y);
    const glm::vec2 coil = f.centre + glm::vec2(0.0f, r * 0.18f);
    // The rings sit at -0.16, 0 and +0.16 of the radius; being 0.3 in radius they overlap and read
    // as loops of one coil.
    for (int k = 0; k < 3; ++k)
        list.AddScreenShape(QuadShape::Ring, coil + glm::vec2((static_cast<float>(k) - 1.0f) * r * 0.16f, 0.0f),
                            glm::vec2(r * 0.3f), Faded(kWhite, alpha));
    const glm::vec2 arrow = f.centre - glm::vec2(0.0f, r * 0.42f);
    Pill(list, arrow, {r * 0.48f, r * 0.07f}, Faded(kGold, alpha));
    for (float side : {-1.0f, 1.0f})
        list.AddScreenShape(QuadShape::Diamond, arrow + glm::vec2(side * r * 0.5f, 0.0f), {r * 0.16f, r * 0.16f},
                            Faded(kGold, alpha));
}

// The suction strength: a whirl drawn into the nozzle.
void DrawStrengthIcon(DrawList& list, const Frame& f, float alpha) {
    Badge(list, f, {0.86f, 0.40f, 0.08f, 1.0f}, kOrange, alpha);
    const float r = std::min(f.half.x, f.half.y);
    list.AddScreenShape(QuadShape::Ring, f.centre, glm::vec2(r * 0.6f), Faded(kWhite, alpha * 0.55f));
    list.AddScreenShape(QuadShape::Ring, f.centre, glm::vec2(r * 0.42f), Faded(kWhite, alpha * 0.8f));
    list.AddScreenShape(QuadShape::Ring, f.centre, glm::vec2(r * 0.24f), Faded(kWhite, alpha));
    list.AddScreenShape(QuadShape::Circle, f.centre, glm::vec2(r * 0.1f), Faded(kWhite, alpha));
    // Three streaks pulled in from the rim.
    for (int k = 0; k < 3; ++k) {
        // 2.0944 radians is a third of a turn, so the streaks are evenly spread; 0.4 only turns
        // the whole set.
        const float a = 0.4f + 2.0944f * static_cast<float>(k);
        const glm::vec2 d{std::cos(a), std::sin(a)};
        // Adding 0.5 radians tilts a streak off the line to the centre, which makes the set look
        // like a swirl and not like spokes.
        Pill(list, f.centre + d * (r * 0.62f), {r * 0.2f, r * 0.055f}, Faded(kWhite, alpha), a + 0.5f);
    }
}

// ">" between the level now and the next.
void DrawChevron(DrawList& list, const Frame& f, float alpha) {
    const float r = std::min(f.half.x, f.half.y);
    const glm::vec4 c = Faded(kWhite, alpha);
    // The arms tilt opposite ways so that their right ends meet: the upper one ends at 0.36 - 0.62
    // * sin(0.75), about -0.06 of the radius, and the lower one at +0.06, both about 0.45 to the
    // right.
    Pill(list, f.centre + glm::vec2(0.0f, r * 0.36f), {r * 0.62f, r * 0.2f}, c, -0.75f);
    Pill(list, f.centre - glm::vec2(0.0f, r * 0.36f), {r * 0.62f, r * 0.2f}, c, 0.75f);
}

void DrawLevelBadge(const engine::Text& text, const Frame& f, bool next, float alpha, DrawList& list) {
    if (text.text.empty()) return;
    // Length alone tells words from a number: "12" or "999" gets the round badge, and four
    // characters or more get the ribbon, where `next` makes no difference.
    if (text.text.size() > 3) {
        // "MAX LEVEL": a gold ribbon round the words.
        const glm::vec2 size = text.preferredSize() * f.scale;
        // The ribbon's width follows the text, not the label's box; the 26 units of padding are
        // scaled to pixels just as the text size is.
        Pill(list, f.centre, {size.x * 0.5f + 26.0f * f.scale, f.half.y * 0.82f}, Faded(kGoldDeep, alpha));
        return;
    }
    const float r = std::min(f.half.x, f.half.y);
    list.AddScreenShape(QuadShape::Circle, f.centre, glm::vec2(r),
                        Faded(next ? glm::vec4{0.20f, 0.62f, 0.26f, 1.0f} : kNavy, alpha));
    list.AddScreenShape(QuadShape::Ring, f.centre, glm::vec2(r),
                        Faded(next ? kMoney : glm::vec4{0.42f, 0.50f, 0.75f, 1.0f}, alpha));
}

// The price: a chip with a coin before the number, dark while the player can pay, red while not.
void DrawPriceChip(const engine::Text& text, const game::UpgradeUIHolder& row, const Frame& f, float alpha,
                   DrawList& list) {
    if (text.text.empty()) return;
    const engine::Button* button = row.btnUpgrade.get();
    // A row without a button counts as one the player cannot pay for.
    const bool affordable = button && button->interactable;
    // The coin's radius, taken from the label's height so that it does not change with the number
    // of digits.
    const float coin = f.half.y * 0.62f;
    const glm::vec2 size = text.preferredSize() * f.scale;
    // The chip wraps the number, centred in the label, and the coin before it.
    const float left = f.centre.x - size.x * 0.5f - coin * 2.0f - 10.0f * f.scale;
    const float right = f.centre.x + size.x * 0.5f + 16.0f * f.scale;
    // The chip reaches further left than right, so its centre is not the label's. At scale 1, with
    // a number 60 wide and a coin radius of 12.4, it runs from -64.8 to +46 about the label's
    // centre, and its own centre lies at -9.4.
    const glm::vec2 centre{(left + right) * 0.5f, f.centre.y};
    // The warning stands out of the dimmed row: the chip is drawn as strong as the window itself.
    const float rowAlpha = row.canvasGroup ? row.canvasGroup->alpha : 1.0f;
    // Dividing by the row's alpha takes the row's own dimming back out: in a window at 0.8 with a
    // row at 0.5, `alpha` is 0.4 and the warning is drawn at 0.8. A row at zero keeps `alpha`,
    // since there is nothing to divide by.
    const float warning = rowAlpha > 0.0f ? std::min(1.0f, alpha / rowAlpha) : alpha;
    Pill(list, centre, {(right - left) * 0.5f, f.half.y * 0.9f},
         affordable ? glm::vec4{0.06f, 0.26f, 0.10f, 0.45f * alpha} : Faded(kRed, warning));
    // The coin begins 8 units inside the chip and ends 2 units before the number, because `left`
    // set aside its diameter plus 10. It dims with the row even when the chip does not.
    Coin(list, {left + coin + 8.0f * f.scale, f.centre.y}, coin, alpha);
}

void DrawMoneyIcon(DrawList& list, const Frame& f, float alpha) {
    const float r = std::min(f.half.x, f.half.y);
    // This coin lies to the lower right and comes first, so the second one, to the upper left,
    // overlaps it.
    Coin(list, f.centre + glm::vec2(r * 0.18f, -r * 0.1f), r * 0.7f, alpha);
    Coin(list, f.centre - glm::vec2(r * 0.18f, -r * 0.14f), r * 0.7f, alpha);
}

// A treasure chest: a wooden box with a gold band and lock, a gem shining over it.
void DrawTreasureIcon(DrawList& list, const Frame& f, float alpha) {
    const float r = std::min(f.half.x, f.half.y);
    // The chest sits below the centre to leave room for the gem; lid, band and lock are placed
    // relative to the box, so moving it moves them along.
    const glm::vec2 box = f.centre - glm::vec2(0.0f, r * 0.22f);
    list.AddScreenShape(QuadShape::RoundedRect, box, {r * 0.82f, r * 0.5f}, Faded({0.62f, 0.34f, 0.16f, 1.0f}, alpha),
                        r * 0.14f);
    list.AddScreenShape(QuadShape::RoundedRect, box + glm::vec2(0.0f, r * 0.34f), {r * 0.86f, r * 0.2f},
                        Faded({0.78f, 0.45f, 0.22f, 1.0f}, alpha), r * 0.1f);
    list.AddScreenShape(QuadShape::RoundedRect, box + glm::vec2(0.0f, r * 0.16f), {r * 0.82f, r * 0.07f},
                        Faded(kGold, alpha), 0.0f);
    list.AddScreenShape(QuadShape::RoundedRect, box + glm::vec2(0.0f, r * 0.08f), {r * 0.14f, r * 0.18f},
                        Faded(kGold, alpha), r * 0.05f);
    // The gem spans 0.28 to 0.96 of the radius above the centre, so its lower tip just touches the
    // lid, whose top is at 0.32.
    list.AddScreenShape(QuadShape::Diamond, f.centre + glm::vec2(0.0f, r * 0.62f), {r * 0.3f, r * 0.34f},
                        Faded(kGem, alpha));
}

// A clock at ten past ten.
void DrawTimeIcon(DrawList& list, const Frame& f, float alpha) {
    const float r = std::min(f.half.x, f.half.y) * 0.86f;
    list.AddScreenShape(QuadShape::Circle, f.centre, glm::vec2(r), Faded(kHose, alpha));
    list.AddScreenShape(QuadShape::Circle, f.centre, glm::vec2(r * 0.8f), Faded(kWhite, alpha));
    const glm::vec4 ink = Faded(kNavy, alpha);
    for (float a : {1.0472f, 2.618f}) {
        const float length = a > 2.0f ? 0.5f : 0.36f;
        const glm::vec2 d{std::cos(a), std::sin(a)};
        // The pill's centre lies halfway along the hand, and the extra 0.06 lengthens both ends. A
        // hand of length 0.5 therefore runs from 0.06 behind the pivot to 0.56 in front of it.
        Pill(list, f.centre + d * (r * length * 0.5f), {r * length * 0.5f + r * 0.06f, r * 0.07f}, ink, a);
    }
    list.AddScreenShape(QuadShape::Circle, f.centre, glm::vec2(r * 0.1f), ink);
}

// A four-pointed sparkle with a smaller one turned across it.
void Sparkle(DrawList& list, glm::vec2 centre, float r, glm::vec4 color) {
    list.AddScreenShape(QuadShape::Diamond, centre, {r * 0.34f, r}, color);
    list.AddScreenShape(QuadShape::Diamond, centre, {r, r * 0.34f}, color);
    // The last argument turns these two by 45 degrees (0.785398 radians), so the shorter points
    // fall between the long ones.
    list.AddScreenShape(QuadShape::Diamond, centre, {r * 0.22f, r * 0.62f}, color, 0.0f, 0.785398f);
    list.AddScreenShape(QuadShape::Diamond, centre, {r * 0.62f, r * 0.22f}, color, 0.0f, 0.785398f);
}

void DrawStars(DrawList& list, const Frame& f, float alpha) {
    const float r = f.half.y;
    struct Star {
        float x, y, size;
    };
    // Positions are fractions of the half width and half height, but sizes follow the height
    // alone, so a wider rectangle spreads the stars without stretching them.
    for (const Star& s : {Star{-0.62f, -0.25f, 0.62f}, Star{0.0f, 0.05f, 0.92f}, Star{0.62f, -0.25f, 0.62f}}) {
        const glm::vec2 at = f.centre + glm::vec2(s.x * f.half.x, s.y * r);
        Sparkle(list, at, r * s.size * 1.08f, Faded(kGoldDeep, alpha));
        Sparkle(list, at, r * s.size * 0.9f, Faded(kGold, alpha));
    }
}

// Each piece keeps its colour, spin and flutter from its own lifetime, drawn at random when it was thrown.
void DrawConfetti(const engine::ParticleSystem& system, const engine::ScreenRect& rect, float alpha, DrawList& list) {
    const float scale = FrameOf(rect).scale;
    for (const engine::Particle& p : system.particles()) {
        // The lifetime stays the same while `lifeLeft` runs down, so the key is stable from frame
        // to frame and needs no storage. A lifetime of 2.5 gives 250000: colour 2 (kHose), a spin
        // of 3 + 4 = 7 radians a second and a starting angle of 0.56.
        const auto key = static_cast<unsigned>(p.lifetime * 100000.0f);
        const glm::vec4 color = kConfetti[key % std::size(kConfetti)];
        const float age = p.lifetime - p.lifeLeft;
        // Dividing by 7, the number of colours, before taking the remainder keeps the spin from
        // being tied to the colour.
        const float spin = 3.0f + static_cast<float>(key / 7u % 5u);
        const float angle = static_cast<float>(key % 628u) * 0.01f + spin * age;
        // Paper turning over: its width comes and goes as it tumbles.
        const float flutter = 0.25f + 0.75f * std::fabs(std::cos(angle * 1.7f));
        // Full strength until the last 0.4 seconds, then down in a straight line: with 0.1 seconds
        // left the piece is at a quarter.
        const float fade = std::clamp(p.lifeLeft / 0.4f, 0.0f, 1.0f);
        // Particle positions are in the rectangle's local space and have to go through its matrix;
        // their depth is dropped because the shapes are flat.
        const glm::vec2 at = glm::vec2(rect.localToSpace * glm::vec4(p.position.x, p.position.y, 0.0f, 1.0f));
        const glm::vec2 half = glm::vec2(13.0f * flutter, 7.0f) * (p.size * scale);
        list.AddScreenShape(QuadShape::RoundedRect, at, half, Faded(color, alpha * fade), 2.0f * scale, angle);
    }
}

}  // namespace

bool DecorateWindowPart(const engine::SceneObject& o, const engine::ScreenRect& rect, float alpha, DrawList& list) {
    const std::string& name = o.name();
    if (name == "IconLength" || name == "IconStrength" || name == "LevelArrow" || name == "Current" || name == "Next" ||
        name == "Cost") {
        // Names such as "Next" or "Cost" could belong to any window, so they count only beneath an
        // upgrade row; elsewhere the answer is false.
        const game::UpgradeUIHolder* row = RowOf(o);
        if (!row) return false;
        const Frame f = FrameOf(rect);
        if (name == "IconLength")
            DrawLengthIcon(list, f, alpha);
        else if (name == "IconStrength")
            DrawStrengthIcon(list, f, alpha);
        else if (name == "LevelArrow")
            DrawChevron(list, f, alpha);
        else if (const auto* text = o.Get<engine::Text>()) {
            if (name == "Cost")
                DrawPriceChip(*text, *row, f, alpha, list);
            else
                DrawLevelBadge(*text, f, name == "Next", alpha, list);
        }
        // The object is claimed even when nothing was drawn, as with an empty label or one that
        // has no Text.
        return true;
    }
    if (name == "Confetti") {
        const auto* system = o.Get<engine::ParticleSystem>();
        if (!system) return false;
        DrawConfetti(*system, rect, alpha, list);
        return true;
    }
    // For these the name alone decides; no component or ancestor is checked.
    if (name == "IconMoney" || name == "IconTreasure" || name == "IconTime" || name == "Stars") {
        const Frame f = FrameOf(rect);
        if (name == "IconMoney")
            DrawMoneyIcon(list, f, alpha);
        else if (name == "IconTreasure")
            DrawTreasureIcon(list, f, alpha);
        else if (name == "IconTime")
            DrawTimeIcon(list, f, alpha);
        else
            DrawStars(list, f, alpha);
        return true;
    }
    return false;
}

void AddWindowSprites(engine::draw::LookTable& t) {
    // Entries are assigned whole, so a look already stored under one of these names is replaced.
    t.sprites["upgrade_panel"] = {QuadShape::RoundedRect, {0.14f, 0.18f, 0.34f, 0.97f}, 0.07f};
    t.sprites["upgrade_row"] = {QuadShape::RoundedRect, {0.23f, 0.29f, 0.52f, 1.0f}, 0.14f};
    t.sprites["ribbon_upgrades"] = {QuadShape::RoundedRect, kOrange, 0.5f};
    t.sprites["score_ribbon"] = {QuadShape::RoundedRect, kRed, 0.3f};
    t.sprites["score_line"] = {QuadShape::RoundedRect, {0.23f, 0.29f, 0.52f, 1.0f}, 0.3f};
    t.sprites["button_retry"] = {QuadShape::RoundedRect, kHose, 0.4f};
}

}  // namespace content
