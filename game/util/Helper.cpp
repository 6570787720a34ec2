/*
 * Runs timed effects as routines and holds the vector, angle, random-draw and curve arithmetic
 * that goes with them. The move, scale, slider and fade routines pass Transition a function that
 * writes the value for a fraction of the time and a test that the target still exists. The
 * counting, typing and delayed routines do their own waiting and test their reference again
 * afterwards, since the target may be removed in between. The camera shake writes to
 * CameraFollow's offset when the main camera has one, and to the camera's own position otherwise.
 */
#include "game/util/Helper.hpp"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "engine/core/World.hpp"
#include "engine/view/Camera.hpp"
#include "game/ui/SettingsWindow.hpp"
#include "game/util/CameraFollow.hpp"

namespace game {
namespace {

constexpr float kRadToDeg = 57.29578f;

// The division needs a duration above zero. Both callers see to that by calling it only inside a
// loop that runs while timer < duration.
float Fraction(float timer, float duration) { return std::clamp(timer / duration, 0.0f, 1.0f); }

// A vector too short to have a direction gives zero instead of a division by almost nothing.
glm::vec3 NormalizedOrZero(glm::vec3 v) {
    float length = glm::length(v);
    return length > 0.00001f ? v / length : glm::vec3(0.0f);
}

// The common shape of the timed transitions: apply(t) each frame for t in [0, 1), then apply(1).
// The lambdas capture by reference only (see the note in Routine.hpp).
template <class Apply, class Alive>
engine::Routine Transition(float duration, Apply apply, Alive alive) {
    engine::Component& owner = co_await engine::ThisRoutineOwner();
    float timer = 0.0f;
    // With a duration of 0.5 and frames of 0.2 seconds, apply gets 0, 0.4, 0.8 and then 1. A
    // duration of zero or less skips the loop and goes straight to the end value.
    while (timer < duration) {
        // Tested before each write, because the target can disappear during the wait for the next
        // frame.
        if (!alive()) co_return;
        apply(Fraction(timer, duration));
        timer += owner.world().time().frameTime();
        co_await engine::NextFrame();
    }
    if (alive()) apply(1.0f);
}

}  // namespace

engine::Routine Helper::IEMove(engine::Ref<engine::SceneObject> go, glm::vec3 newPos, float timeToMove) {
    if (!go) co_return;
    glm::vec3 start = go->transform().worldPosition();
    // At t = 1 the target itself is written, so rounding in the blend cannot leave the object
    // slightly off. The lambdas may refer to the parameters because this routine's frame stays
    // alive while it awaits Transition.
    co_await Transition(
        timeToMove, [&](float t) { go->transform().SetWorldPosition(t >= 1.0f ? newPos : start + (newPos - start) * t); },
        [&] { return static_cast<bool>(go); });
}

engine::Routine Helper::IEMoveRotate(engine::Ref<engine::SceneObject> go, glm::vec3 newPos, glm::quat newRot,
                                     float timeToMove) {
    if (!go) co_return;
    glm::vec3 start = go->transform().worldPosition();
    glm::quat startRot = go->transform().worldRotation();
    co_await Transition(
        timeToMove,
        [&](float t) {
            go->transform().SetWorldPosition(t >= 1.0f ? newPos : start + (newPos - start) * t);
            // slerp turns the shorter way round at an even rate, and the last step sets newRot
            // exactly.
            go->transform().SetWorldRotation(t >= 1.0f ? newRot : glm::slerp(startRot, newRot, t));
        },
        [&] { return static_cast<bool>(go); });
}

engine::Routine Helper::IEScale(engine::Ref<engine::SceneObject> go, glm::vec3 newScale, float timeToMove) {
    if (!go) co_return;
    // The starting scale is read once, when the routine begins to run.
    co_await IEScale(go, go->transform().scale(), newScale, timeToMove);
}

engine::Routine Helper::IEScale(engine::Ref<engine::SceneObject> go, glm::vec3 from, glm::vec3 to, float timeToMove) {
    // No check is needed beforehand: Transition tests the reference before its first write, so an
    // empty one ends the routine untouched.
    co_await Transition(
        timeToMove, [&](float t) { go->transform().SetScale(t >= 1.0f ? to : from + (to - from) * t); },
        [&] { return static_cast<bool>(go); });
}

engine::Routine Helper::IEMoveSliderValue(engine::Ref<engine::Slider> slider, float value, float timeToChange,
                                          float /*maxValue*/) {
    if (!slider) co_return;
    float start = slider->value();
    co_await Transition(
        timeToChange, [&](float t) { slider->SetValue(t >= 1.0f ? value : start + (value - start) * t); },
        [&] { return static_cast<bool>(slider); });
}

engine::Routine Helper::IEFade(engine::Ref<engine::Image> image, bool out, float timeToFade) {
    // All four channels are blended, so the image's own tint is replaced. Halfway through a fade
    // in either direction the colour is 0.5 in red, green, blue and alpha.
    const glm::vec4 from = out ? glm::vec4(1.0f) : glm::vec4(0.0f);
    const glm::vec4 to = out ? glm::vec4(0.0f) : glm::vec4(1.0f);
    co_await Transition(
        timeToFade, [&](float t) { image->color = t >= 1.0f ? to : from + (to - from) * t; },
        [&] { return static_cast<bool>(image); });
}

engine::Routine Helper::IEFade(engine::Ref<engine::SpriteRenderer> sprite, bool out, float timeToFade) {
    const glm::vec4 from = out ? glm::vec4(1.0f) : glm::vec4(0.0f);
    const glm::vec4 to = out ? glm::vec4(0.0f) : glm::vec4(1.0f);
    co_await Transition(
        timeToFade, [&](float t) { sprite->color = t >= 1.0f ? to : from + (to - from) * t; },
        [&] { return static_cast<bool>(sprite); });
}

engine::Routine Helper::IEIncrementTextValue(engine::Ref<engine::Text> txt, float a, float b, float time) {
    engine::Component& owner = co_await engine::ThisRoutineOwner();
    // A label that has gone is skipped quietly, and the count runs on to its end without writing.
    auto show = [&](float v) {
        if (engine::Text* t = txt.get()) t->SetText(std::to_string(std::lround(v)));
    };
    show(a);
    float timer = 0.0f;
    while (timer < time) {
        // Counting from 10 to 20 over one second, the value at 0.25 seconds is 12.5, shown as 13,
        // since lround rounds halves away from zero.
        show(a + (b - a) * Fraction(timer, time));
        co_await engine::EndOfFrame();
        timer += owner.world().time().frameTime();
    }
    // The loop stops short of the full time, so the exact end value is written here; with a time
    // of zero it follows the start value at once.
    show(b);
}

engine::Routine Helper::IEIncrementTextValue(engine::Ref<engine::Text> txt, float a, float b, float time, float delay) {
    // The label keeps its earlier text during the delay; the start value a appears only
    // afterwards.
    co_await engine::WaitSeconds(delay);
    co_await IEIncrementTextValue(std::move(txt), a, b, time);
}

engine::Routine Helper::IEChangeActiveState(engine::Ref<engine::SceneObject> go, bool state, float delay) {
    co_await engine::WaitSeconds(delay);
    // Checked after the delay rather than before it, as the object may have been removed
    // meanwhile.
    if (go) go->SwitchOn(state);
}

// The parameter name is taken by value because it is read after the wait, when the caller's string
// may no longer exist.
engine::Routine Helper::SetBoolAnimator(engine::Ref<engine::Animator> anmtr, std::string param, bool state, float delay) {
    co_await engine::WaitSeconds(delay);
    if (anmtr) anmtr->SetBool(param, state);
}

engine::Routine Helper::SetIntAnimator(engine::Ref<engine::Animator> anmtr, std::string param, int value, float delay) {
    co_await engine::WaitSeconds(delay);
    if (anmtr) anmtr->SetInteger(param, value);
}

engine::Routine Helper::SetFloatAnimator(engine::Ref<engine::Animator> anmtr, std::string param, float value,
                                         float delay) {
    co_await engine::WaitSeconds(delay);
    if (anmtr) anmtr->SetFloat(param, value);
}

engine::Routine Helper::IETextWriter(engine::Ref<engine::Text> txtObject, std::string textToType, float timePerLetter) {
    if (!txtObject) co_return;
    txtObject->SetText("");
    for (char c : textToType) {
        if (!txtObject) co_return;
        txtObject->text.push_back(c);
        // Each letter costs at least one frame, even when timePerLetter is zero, so 40 letters
        // need 40 frames or more.
        co_await engine::NextFrame();
        co_await engine::WaitSeconds(timePerLetter);
    }
}

engine::Routine Helper::CameraVibrate() {
    engine::Component& owner = co_await engine::ThisRoutineOwner();
    // A player who asked for reduced motion gets no shake at all.
    if (SettingsWindow::IsReducedMotion()) co_return;
    engine::Camera* camera = engine::Camera::main(owner.world());
    if (!camera) co_return;
    engine::Ref<engine::Camera> cam(camera);
    // A camera that follows the character is shaken about its framing, through the follow: it
    // places the camera every frame, so a place written here would be lost or chased.
    engine::Ref<CameraFollow> follow(camera->sceneObject().Get<CameraFollow>());
    // The base is read once, so every jolt is drawn around the same place and the jolts do not add
    // up to a drift. For a following camera the base is zero, because its offset is added to the
    // framing.
    glm::vec3 p = follow ? glm::vec3(0.0f) : camera->transform().position();
    engine::Random& random = owner.world().random();
    // Seven jolts of up to 0.2 units on x and y, each held for about 0.02 seconds; z is left
    // alone.
    for (int i = 0; i < 7; ++i) {
        if (!cam) co_return;
        float x = random.Range(p.x - 0.2f, p.x + 0.2f);
        float y = random.Range(p.y - 0.2f, p.y + 0.2f);
        if (CameraFollow* f = follow.get())
            f->shakeOffset = {x, y, 0.0f};
        else
            cam->transform().SetPosition({x, y, p.z});
        co_await engine::WaitSeconds(0.02f);
    }
}

// The flags name the two axes that receive v.x and v.y: (3, 5) with x and z gives (3, 0, 5). With
// all three set the x and y pair wins, and with fewer than two the result is zero.
glm::vec3 Helper::GetVector3FromVector2(glm::vec2 v, bool x, bool y, bool z) {
    if (x && y) return {v.x, v.y, 0.0f};
    if (x && z) return {v.x, 0.0f, v.y};
    if (y && z) return {0.0f, v.x, v.y};
    return glm::vec3(0.0f);
}

float Helper::LookAt2DAngle(glm::vec2 origin, glm::vec2 target) {
    glm::vec2 d = target - origin;
    float length = glm::length(d);
    glm::vec2 n = length > 0.00001f ? d / length : glm::vec2(0.0f);
    // atan2 measures from +x, and taking off 90 makes straight up the zero: a target above gives
    // 0, one to the right -90, one to the left 90. Coinciding points give -90.
    return std::atan2(n.y, n.x) * kRadToDeg - 90.0f;
}

glm::quat Helper::LookAt2D(glm::vec2 origin, glm::vec2 target) {
    // Turning about z by this angle points an object's +y axis at the target.
    return glm::angleAxis(glm::radians(LookAt2DAngle(origin, target)), glm::vec3(0.0f, 0.0f, 1.0f));
}

// The angle is unsigned, from 0 to 180 degrees. If the direction is zero or the target lies on the
// origin, the dot product is 0 and the answer is 90.
float Helper::AngleDifferenceBetweenTwoVectors(glm::vec3 originPos, glm::vec3 originDir, glm::vec3 targetPos) {
    float dot = glm::dot(NormalizedOrZero(originDir), NormalizedOrZero(targetPos - originPos));
    // Two unit vectors can dot to a hair above 1 by rounding; acos would answer NaN for parallel ones.
    return std::acos(std::clamp(dot, -1.0f, 1.0f)) * kRadToDeg;
}

int Helper::GetRightmostSetBit(int n) {
    if (n == 0) return INT_MIN;
    auto u = static_cast<unsigned>(n);
    // Anding a number with its two's complement negation leaves only its lowest set bit: 12
    // (binary 1100) gives 4, whose log2 is index 2. Working in unsigned keeps this defined for
    // INT_MIN, which gives 31.
    unsigned lowest = u & (~u + 1u);
    return static_cast<int>(std::log2(static_cast<double>(lowest)));
}

int Helper::GetNonRepeatedNumber(std::vector<int>& list, int min, int max) {
    // Without a free value the draw would never end.
    bool anyFree = false;
    for (long long v = min; v < max && !anyFree; ++v)
        anyFree = std::find(list.begin(), list.end(), static_cast<int>(v)) == list.end();
    // An empty range, with min at or above max, ends here too.
    if (!anyFree)
        throw std::invalid_argument("GetNonRepeatedNumber: every value of [" + std::to_string(min) + ", " +
                                    std::to_string(max) + ") is already in the list");
    engine::Random& random = engine::Random::Shared();
    for (;;) {
        int v = random.Range(min, max);
        if (std::find(list.begin(), list.end(), v) == list.end()) {
            // The drawn number joins the caller's list, so repeated calls with one list use the
            // range up and the call after the last free value throws.
            list.push_back(v);
            return v;
        }
    }
}

float Helper::BounceUnit(float t) {
    // Folds t into a triangle wave of period 2: 0.25 stays 0.25, 1.5 comes back as 0.5, and -0.5
    // wraps to 1.5 and also gives 0.5.
    float r = std::clamp(t - 2.0f * std::floor(t / 2.0f), 0.0f, 2.0f);
    return 1.0f - std::abs(r - 1.0f);
}

glm::vec3 Helper::QuadraticBezierPoint(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, float t) {
    // As t goes from 0 to 1 the point travels from p0 to p2, and from 1 to 2 it travels back. At
    // 0.5 the weights are 0.25, 0.5 and 0.25.
    float u = BounceUnit(t);
    float v = 1.0f - u;
    return v * v * p0 + 2.0f * v * u * p1 + u * u * p2;
}

glm::vec3 Helper::CubicBezierPoint(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t) {
    float u = BounceUnit(t);
    float v = 1.0f - u;
    return v * v * v * p0 + 3.0f * v * v * u * p1 + 3.0f * v * u * u * p2 + u * u * u * p3;
}

glm::vec3 Helper::QuadraticBezierPointCasteljau(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, float t) {
    float u = BounceUnit(t);
    // Repeated blending between neighbouring points reaches the same point as the weighted sum in
    // QuadraticBezierPoint, apart from rounding.
    glm::vec3 a = glm::mix(p0, p1, u);
    glm::vec3 b = glm::mix(p1, p2, u);
    return glm::mix(a, b, u);
}

glm::vec3 Helper::CubicBezierPointCasteljau(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t) {
    float u = BounceUnit(t);
    // Four points are blended to three, then two, then one, all with the same u.
    glm::vec3 a = glm::mix(p0, p1, u);
    glm::vec3 b = glm::mix(p1, p2, u);
    glm::vec3 c = glm::mix(p2, p3, u);
    glm::vec3 d = glm::mix(a, b, u);
    glm::vec3 e = glm::mix(b, c, u);
    return glm::mix(d, e, u);
}

std::vector<glm::vec3> Helper::CreateEllipse(glm::vec2 elipseSize, glm::vec3 elipseCenter, float rotZ, int res) const {
    assert(res >= 1 && "an ellipse needs at least one segment");
    // Where assert is compiled out, this keeps res = 0 from dividing 0 by 0 and returning a NaN
    // point.
    if (res < 1) return {};
    glm::quat turn = glm::angleAxis(glm::radians(rotZ), glm::vec3(0.0f, 0.0f, 1.0f));
    std::vector<glm::vec3> points;
    points.reserve(static_cast<std::size_t>(res) + 1);
    // Gives res + 1 points, the last repeating the first up to rounding, so a line drawn through
    // them closes.
    for (int i = 0; i <= res; ++i) {
        float a = static_cast<float>(i) / static_cast<float>(res) * 2.0f * glm::pi<float>();
        // The sizes are half-axes in the xz plane: (2, 1) with res 4 starts at (2, 0, 0), then (0,
        // 0, 1). The turn comes before the centre is added, so the ellipse rotates about its own
        // middle.
        points.push_back(turn * glm::vec3(std::cos(a) * elipseSize.x, 0.0f, std::sin(a) * elipseSize.y) + elipseCenter);
    }
    return points;
}

}  // namespace game
