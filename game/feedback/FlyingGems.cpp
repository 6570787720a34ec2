/*
 * Moves gem pictures across the screen between a point in the world and the gem counter. Launch
 * takes the next slot in turn, OnFrame ages the busy flights and has Place redraw them, and Land
 * ends a flight and pulses the counter if that was its goal. flights_ runs parallel to pictures,
 * so one index serves both. A flight goes on ageing while its picture cannot be shown, so the
 * pulse still comes.
 */
#include "game/feedback/FlyingGems.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Statics.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/Camera.hpp"
#include "game/economy/CurrencyCounter.hpp"
#include "game/ui/UIManager.hpp"

namespace game {

engine::Ref<FlyingGems> FlyingGems::instance;
namespace {
engine::StaticReset g_reset([] { FlyingGems::instance = nullptr; });

CurrencyCounter* GemCounter() { return UIManager::instance ? UIManager::instance->gemCurrencyCounter.get() : nullptr; }
}  // namespace

glm::vec2 FlyingGems::PathAt(glm::vec2 from, glm::vec2 to, float t, float arc) {
    const float u = std::clamp(t, 0.0f, 1.0f);
    // Slow off the mark and quick into the goal, so it reads as drawn in.
    const float e = u * u * (3.0f - 2.0f * u) * 0.5f + u * u * 0.5f;
    const glm::vec2 d = to - from;
    // This is the way turned by a quarter, with the same length, which makes arc a share of the
    // distance. From (0,0) to (100,0) at t = 0.5 with arc 0.12, e is 0.375 and the point is (37.5,
    // 12).
    const glm::vec2 side{-d.y, d.x};
    return from + d * e + side * (arc * std::sin(u * 3.14159265f));
}

float FlyingGems::ScaleAt(float t) const {
    const float u = std::clamp(t, 0.0f, 1.0f);
    // Swells over the first 30% and shrinks over the rest. With the default sizes it is 1.1 at t =
    // 0.15, 1.3 at 0.3 and 1.0 at 0.65.
    if (u < 0.3f) return startScale + (topScale - startScale) * (u / 0.3f);
    return topScale + (endScale - topScale) * ((u - 0.3f) / 0.7f);
}

bool FlyingGems::CounterPoint(glm::vec2& out) {
    CurrencyCounter* counter = GemCounter();
    engine::Text* label = counter ? counter->txtCurrency.get() : nullptr;
    if (!label) return false;
    const auto c = engine::ResolveRect(label->sceneObject()).Corners();
    // Two opposite corners give the box; min and max put them in order whichever way round they
    // come.
    const glm::vec2 lo = glm::min(glm::vec2(c[0]), glm::vec2(c[2])), hi = glm::max(glm::vec2(c[0]), glm::vec2(c[2]));
    const glm::vec2 half = (hi - lo) * 0.5f;
    // The counter's gem stands at the end of its label away from the number (the look draws it there).
    const float side = label->alignment == engine::TextAlignment::Right ? -1.0f : 1.0f;
    // The point lies 0.55 of the half height in from the chosen end. In a label 200 wide and 40
    // high that is 11 from the edge: x = lo.x + 189, or lo.x + 11 when right-aligned.
    out = {lo.x + half.x + side * (half.x - half.y * 0.55f), lo.y + half.y};
    return true;
}

bool FlyingGems::WorldPoint(glm::vec3 world, glm::vec2& out) const {
    engine::Camera* camera = engine::Camera::main(const_cast<engine::World&>(this->world()));
    if (!camera) return false;
    const glm::vec3 s = camera->WorldToScreen(world);
    // A point behind the camera can still project to screen coordinates, so depth decides whether
    // it counts.
    if (s.z <= camera->nearClipPlane) return false;
    out = glm::vec2(s);
    return true;
}

void FlyingGems::OnCreate() {
    instance = this;
    flights_.assign(pictures.size(), Flight{});
    for (const auto& p : pictures)
        if (engine::UiRect* rect = p.get()) rect->sceneObject().SwitchOn(false);
}

void FlyingGems::OnRemoved() {
    if (instance.get() == this) instance = nullptr;
}

// In both directions the flight stores the world end; toCounter only tells which end is the start.
void FlyingGems::ToCounter(glm::vec3 from) { Launch(from, true); }
void FlyingGems::ToWorld(glm::vec3 to) { Launch(to, false); }

int FlyingGems::inFlight() const {
    return static_cast<int>(std::count_if(flights_.begin(), flights_.end(), [](const Flight& f) { return f.busy; }));
}

void FlyingGems::Launch(glm::vec3 world, bool toCounter) {
    ++launched_;
    if (flights_.size() != pictures.size()) flights_.assign(pictures.size(), Flight{});
    if (flights_.empty()) {
        // Nothing to draw it with: it lands at once, so the counter still pulses.
        Flight f{0.0f, world, toCounter, true};
        flights_.push_back(f);
        // Land works without a picture because it checks the index against pictures.
        Land(0);
        flights_.clear();
        return;
    }
    const std::size_t i = next_;
    next_ = (next_ + 1) % flights_.size();
    // Slots are taken in turn and flights last equally long, so a busy slot here holds the oldest
    // one. Landing it first keeps its pulse and its count from being lost.
    if (flights_[i].busy) Land(i);
    flights_[i] = Flight{0.0f, world, toCounter, true};
    if (engine::UiRect* rect = pictures[i].get()) rect->sceneObject().SwitchOn(true);
    // Placed at once, so the reused picture does not show where its last flight ended.
    Place(i);
}

void FlyingGems::Land(std::size_t i) {
    Flight& f = flights_[i];
    // The busy test makes a flight land only once, so one launch cannot pulse the counter twice.
    if (!f.busy) return;
    f.busy = false;
    if (f.toCounter) {
        ++landedOnCounter_;
        if (CurrencyCounter* counter = GemCounter()) counter->Pulse();
    } else {
        ++landedInWorld_;
    }
    if (i < pictures.size())
        if (engine::UiRect* rect = pictures[i].get()) rect->sceneObject().SwitchOn(false);
}

void FlyingGems::Place(std::size_t i) {
    engine::UiRect* rect = i < pictures.size() ? pictures[i].get() : nullptr;
    if (!rect) return;
    const Flight& f = flights_[i];
    glm::vec2 counter, world;
    // Both ends are worked out anew on each call, so the path follows a moving camera or counter.
    const bool haveCounter = CounterPoint(counter), haveWorld = WorldPoint(f.world, world);
    if (!haveCounter || !haveWorld) {
        // One end is off the picture (no camera, no counter, behind the camera): no way to show.
        rect->sceneObject().SwitchOn(false);
        return;
    }
    // Brings the picture back if an earlier frame had hidden it.
    rect->sceneObject().SwitchOn(true);
    const float t = flightSeconds > 0.0f ? f.age / flightSeconds : 1.0f;
    const glm::vec2 at = f.toCounter ? PathAt(world, counter, t, arc) : PathAt(counter, world, t, arc);
    const engine::Canvas* canvas = engine::RootCanvasOf(rect->sceneObject());
    const float pixels = canvas ? canvas->scaleFactor() : 1.0f;
    // Screen pixels are turned into canvas units: 300 pixels at a scale factor of 1.5 become 200.
    // A factor of 0 or less counts as 1 to avoid a bad division.
    rect->anchorOffset = at / (pixels > 0.0f ? pixels : 1.0f);
    const float s = ScaleAt(t);
    rect->transform().SetScale(glm::vec3(s, s, 1.0f));
}

void FlyingGems::OnFrame() {
    const float dt = world().time().frameTime();
    for (std::size_t i = 0; i < flights_.size(); ++i) {
        if (!flights_[i].busy) continue;
        flights_[i].age += dt;
        // With flightSeconds at 0 a gem lands on its first frame; until then Place draws it at its
        // goal.
        if (flights_[i].age >= flightSeconds)
            Land(i);
        else
            Place(i);
    }
}

}  // namespace game
