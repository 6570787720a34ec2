#include "game/util/CameraFollow.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/rope/Rope.hpp"
#include "engine/view/Camera.hpp"
#include "game/economy/Money.hpp"
#include "game/economy/SellManager.hpp"
#include "game/flow/Level.hpp"
#include "game/player/Player.hpp"
#include "game/vacuum/RopeAttacher.hpp"
#include "game/vacuum/RopeLengthChecker.hpp"

namespace game {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;
// The shape the framing is made for; wider screens keep its camera height and see more ground.
constexpr float kPhoneAspect = 9.0f / 16.0f;
// Screen rows sampled when measuring how much of the land beyond the side fences is in view.
constexpr int kRows = 24;
// The part of the character that must stay in sight over a wall behind it: from the waist up.
constexpr float kWaist = 0.5f;
// How far past keepInViewWithin a place is still held on screen in full (so a place a step out of
// reach, like the station beside the start, is seen whole), and how far past that its pull fades,
// so it comes in gradually.
constexpr float kHeldBeyond = 2.5f;
constexpr float kPullRange = 2.0f;
// The steepest the camera looks: beyond it the field ahead is lost.
constexpr float kSteepest = 80.0f;
// The largest zoom out (of the resting height) to bring a station and a sell point in together,
// and the closest the camera comes where the fences close in.
constexpr float kWidestZoom = 2.5f;
constexpr float kClosestZoom = 0.45f;
// The steepest the camera looks to keep the land past the end of the fences out of sight.
constexpr float kSteepestOverTheEnd = 67.0f;

struct Range {
    float lo = -kInf;
    float hi = kInf;
    bool empty() const { return lo > hi; }
    Range Meet(Range o) const { return {std::max(lo, o.lo), std::min(hi, o.hi)}; }
    float Nearest(float x) const { return std::clamp(x, lo, hi); }
    // This range where it meets the other, or else its end nearest to it (to the other's middle
    // when the other is empty: a view longer or wider than the fences stays centred on them).
    Range Toward(Range o) const {
        const Range both = Meet(o);
        if (!both.empty() && !o.empty()) return both;
        const float at = o.empty() ? Nearest((o.lo + o.hi) * 0.5f) : (hi < o.lo ? hi : lo);
        return {at, at};
    }
};

// The camera's lens and pose for the framing's arithmetic: yaw 0, looking down by the pitch.
struct Lens {
    float tanHalf = 0.577f;
    float aspect = 1.0f;
    float sin = 0.0f;
    float cos = 1.0f;
    float height = 0.0f;  // the camera's y

    // The camera z that puts a point (y, z) at screen height v (0 bottom, 1 top). Moving the camera
    // forward moves every point down the screen.
    // A height at or above the horizon is reached by no camera z: a point below the camera then
    // stays under it however far back the camera stands (-inf), and a point above it never gets
    // there (+inf).
    float DepthFor(float y, float z, float v) const {
        const float k = (2.0f * v - 1.0f) * tanHalf;
        const float dy = y - height;
        const float down = sin - k * cos;
        if (down <= 1e-4f) return dy < 0.0f ? -kInf : kInf;
        return z + dy * (cos + k * sin) / down;
    }
    // Points seen between screen heights lo and hi: the camera z range.
    Range DepthRange(float y, float z, float lo, float hi) const { return {DepthFor(y, z, hi), DepthFor(y, z, lo)}; }
    // Distance of a point along the view axis.
    float AxisDistance(float y, float z, float cameraZ) const { return -(y - height) * sin + (z - cameraZ) * cos; }
    // The camera x range that shows a point between screen widths lo and hi.
    Range SideRange(glm::vec3 p, float cameraZ, float lo, float hi) const {
        const float w = 2.0f * AxisDistance(p.y, p.z, cameraZ) * tanHalf * aspect;
        return {p.x - (hi - 0.5f) * w, p.x - (lo - 0.5f) * w};
    }
};

// One screen row: where its ray meets the ground, how wide the view is there, and the ground
// between the fences across it (none when the row meets the ground beyond every fence).
struct Row {
    float z = 0.0f;
    float halfWidth = 0.0f;
    bool fenced = false;
    float lo = 0.0f, hi = 0.0f;
};

// Share of the screen that shows ground beyond the fences, for the camera at x.
float BeyondShare(const Row* rows, float cameraX) {
    float share = 0.0f;
    for (int i = 0; i < kRows; ++i) {
        const Row& r = rows[i];
        if (!r.fenced || r.halfWidth <= 0.0f) {
            share += 1.0f;
            continue;
        }
        const float out = std::max(0.0f, r.lo - (cameraX - r.halfWidth)) + std::max(0.0f, cameraX + r.halfWidth - r.hi);
        share += std::min(1.0f, out / (2.0f * r.halfWidth));
    }
    return share / static_cast<float>(kRows);
}

// The camera x range from which no more than the share is beyond the fences; the single best x
// when none is that good. The share falls and rises again as the camera crosses the field.
Range BeyondRange(const Row* rows, float from, float to, float share) {
    float lo = from, hi = to;
    for (int i = 0; i < 40; ++i) {
        const float a = lo + (hi - lo) / 3.0f, b = hi - (hi - lo) / 3.0f;
        if (BeyondShare(rows, a) <= BeyondShare(rows, b))
            hi = b;
        else
            lo = a;
    }
    const float best = (lo + hi) * 0.5f;
    if (BeyondShare(rows, best) > share) return {best, best};
    Range out{best, best};
    for (int side = 0; side < 2; ++side) {
        float in = best, outside = side == 0 ? from : to;
        for (int i = 0; i < 30; ++i) {
            const float mid = (in + outside) * 0.5f;
            if (BeyondShare(rows, mid) <= share)
                in = mid;
            else
                outside = mid;
        }
        (side == 0 ? out.lo : out.hi) = in;
    }
    return out;
}

// How far round the point kept in view a station or a sell point stands as drawn: all of it is kept.
constexpr float kPlaceRadius = 1.1f;

struct Keep {
    glm::vec3 point;
    // How far beyond its screen box the place may lie: 0 within the keeping distance.
    float slack;
};

}  // namespace

void CameraFollow::RefreshFields() {
    // Only a new level brings new fences and walls: the bills, labels and particles that come and go
    // while the character digs are none of them, and looking through every field for each of them
    // cost milliseconds a frame.
    if (fieldsAt_ == Level::made()) return;
    fieldsAt_ = Level::made();
    fields_.clear();
    for (Level* level : world().FindComponents<Level>(true)) {
        FieldPlaces places;
        places.level = level;
        places.sell = level->sceneObject().FindInChildren<SellManager>(true);
        // The field's walls and fences, and the walls that are drawn though nothing collides with
        // them (a gate's wall); the sand cells, pickups and bills are none of them.
        for (engine::Collider* c : level->sceneObject().GetInChildren<engine::Collider>(true))
            if ((!c->isTrigger || c->sceneObject().Get<engine::Renderer>()) && !c->sceneObject().Get<Money>())
                places.colliders.emplace_back(c);
        fields_.push_back(std::move(places));
    }
}

CameraFollow::Framing CameraFollow::Goal() {
    const Framing now{transform().worldPosition() - appliedShake_,
                      std::asin(std::clamp(-transform().forward().y, -1.0f, 1.0f)) * kRadToDeg};
    Player* player = Player::instance;
    engine::Camera* camera = sceneObject().Get<engine::Camera>();
    if (!player || !camera) return now;
    const glm::vec3 p = player->transform().worldPosition();
    RefreshFields();

    // What the fields in play offer: the ground inside their fences, what could hide the character,
    // and the places to keep in view.
    bool fenced = false;
    engine::Bounds inside{};
    std::vector<engine::Bounds> walls, fences;
    std::vector<Keep> keeps;
    auto keepInView = [&](glm::vec3 at) {
        const float d = glm::length(glm::vec2(at.x - p.x, at.z - p.z));
        const float held = keepInViewWithin + kHeldBeyond;
        if (d > held + kPullRange) return;
        keeps.push_back({{at.x, p.y, at.z}, std::max(0.0f, d - held) / kPullRange * 1.5f});
    };
    for (const FieldPlaces& field : fields_) {
        const Level* level = field.level.get();
        if (!level || !level->sceneObject().active()) continue;
        for (const auto& ref : field.colliders) {
            const engine::Collider* c = ref.get();
            if (!c || !c->isRunning()) continue;
            const engine::Bounds b = c->bounds();
            if (!c->isTrigger) {
                // A fence's middle line is where the field ends.
                const engine::Bounds line{b.center(), b.center()};
                inside = fenced ? inside.Union(line) : line;
                fenced = true;
                fences.push_back(b);
            }
            if (b.max.y > kWaist) walls.push_back(b);
        }
        if (const RopeAttacher* station = level->ropeAttacher.get()) {
            const RopeLengthChecker* hose = station->ropeChecker.get();
            const engine::Rope* rope = hose ? hose->sceneObject().Get<engine::Rope>() : nullptr;
            const engine::Transform* end = rope ? rope->endAttachment.get() : nullptr;
            keepInView(end ? end->worldPosition() : station->transform().worldPosition());
        }
        if (const SellManager* sell = field.sell.get(); sell && sell->sceneObject().active())
            keepInView(sell->transform().worldPosition());
    }

    camera->fieldOfView = fieldOfView;
    Lens lens;
    lens.tanHalf = std::tan(camera->fieldOfView * 0.5f * kDegToRad);
    lens.aspect = camera->aspect();

    // A landscape screen is too short for a third: the character may stand up to near the middle.
    const float highest = lens.aspect > 1.0f ? landscapeHighestCharacterHeight : highestCharacterHeight;
    // Steeper over a wall behind the character, so the ray to its waist clears the wall's top; it
    // is the shallowest with the character as high up the screen as it may stand.
    const float below = std::atan((0.5f - highest) * 2.0f * lens.tanHalf) * kRadToDeg;
    float degrees = std::max(pitch, camera->fieldOfView * 0.5f + 10.0f);
    for (const engine::Bounds& b : walls) {
        if (b.max.x < p.x - 0.4f || b.min.x > p.x + 0.4f) continue;
        if (b.max.z > p.z - 0.05f) continue;
        const float gap = std::max(p.z - b.max.z, 0.3f);
        if (gap > 30.0f) continue;
        degrees = std::max(degrees, std::atan2(b.max.y - (p.y + kWaist), gap) * kRadToDeg - below);
    }
    degrees = std::min(degrees, kSteepest);

    // The resting height: the phone's width of ground across the screen at the character.
    const float width =
        std::clamp(portraitWidth * std::max(lens.aspect, kPhoneAspect) / kPhoneAspect, portraitWidth, widestView);
    const float restingDistance = width / (2.0f * lens.tanHalf * lens.aspect);
    float restingHeight = 0.0f;
    auto aim = [&](float pitchDegrees) {
        lens.sin = std::sin(pitchDegrees * kDegToRad);
        lens.cos = std::cos(pitchDegrees * kDegToRad);
        restingHeight = restingDistance * (lens.sin - (2.0f * characterHeight - 1.0f) * lens.tanHalf * lens.cos);
    };
    aim(degrees);

    float lastShare = 0.0f;
    const float keepTop = 1.0f - hudShare, keepBottom = 0.04f, keepSide = 0.07f;
    auto place = [&](float zoom, glm::vec3& at) {
        lens.height = restingHeight * zoom;
        const float cameraY = p.y + lens.height;
        Lens local = lens;
        local.height = cameraY;
        // Along the field: the character low on the screen, what must be kept in view, and at each
        // end of the fences no more than a band of the land beyond.
        Range along = local.DepthRange(p.y, p.z, lowestCharacterHeight, highest);
        for (const Keep& k : keeps)
            for (float dz : {-kPlaceRadius, kPlaceRadius})
                along = along.Meet(local.DepthRange(k.point.y, k.point.z + dz, keepBottom - k.slack, keepTop + k.slack));
        if (along.empty()) return false;
        if (fenced) {
            const Range ends{local.DepthFor(p.y, inside.min.z, beyondEndsShare),
                             local.DepthFor(p.y, inside.max.z, 1.0f - beyondEndsShare)};
            along = along.Toward(ends);
        }
        const float cameraZ = along.Nearest(local.DepthFor(p.y, p.z, characterHeight));

        // Across: the character near the middle, what must be kept in view, and little beyond the
        // side fences.
        Range across = local.SideRange(p, cameraZ, 0.06f, 0.94f);
        for (const Keep& k : keeps)
            for (float dx : {-kPlaceRadius, kPlaceRadius})
                across = across.Meet(local.SideRange(k.point + glm::vec3(dx, 0.0f, 0.0f), cameraZ, keepSide - k.slack,
                                                     1.0f - keepSide + k.slack));
        if (across.empty()) return false;
        if (fenced) {
            Row rows[kRows];
            for (int i = 0; i < kRows; ++i) {
                const float k = (2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(kRows) - 1.0f) * lens.tanHalf;
                const float down = lens.sin - k * lens.cos;
                const float distance = down > 1e-4f ? lens.height / down : 0.0f;
                Row& r = rows[i];
                r.z = cameraZ + distance * (k * lens.sin + lens.cos);
                r.halfWidth = distance * lens.tanHalf * lens.aspect;
                // The fences that run past this row bound the ground across it.
                for (const engine::Bounds& b : fences) {
                    if (r.z < b.min.z || r.z > b.max.z) continue;
                    const float x = b.center().x;
                    r.lo = r.fenced ? std::min(r.lo, x) : x;
                    r.hi = r.fenced ? std::max(r.hi, x) : x;
                    r.fenced = true;
                }
            }
            across = across.Toward(BeyondRange(rows, inside.min.x - 50.0f, inside.max.x + 50.0f, beyondShare));
            lastShare = BeyondShare(rows, across.Nearest(p.x));
        }
        at = {across.Nearest(p.x), cameraY, cameraZ};
        return true;
    };

    glm::vec3 at = now.position;
    bool fits = place(1.0f, at);
    // Near the end of the fences the screen's far part reaches past them: look down more steeply,
    // and then come closer, until little of the land beyond shows.
    while (fits && lastShare > beyondShare && degrees < kSteepestOverTheEnd) {
        degrees = std::min(kSteepestOverTheEnd, degrees + 3.0f);
        aim(degrees);
        fits = place(1.0f, at);
    }
    if (fits && lastShare > beyondShare) {
        float lo = kClosestZoom, hi = 1.0f;
        glm::vec3 tried;
        if (place(lo, tried) && lastShare <= beyondShare) {
            for (int i = 0; i < 12; ++i) {
                const float mid = (lo + hi) * 0.5f;
                if (place(mid, tried) && lastShare <= beyondShare)
                    lo = mid;
                else
                    hi = mid;
            }
        }
        if (place(lo, tried))
            at = tried;
        else
            place(1.0f, at);
    } else if (!fits) {
        // Zoom out no further than it takes to fit them all in, and never so far that the character
        // gets small: when they do not fit by then, the places farthest from the character are let
        // go one by one, and the character keeps its readable size.
        const float widest = std::clamp(farthest / restingDistance, 1.0f, kWidestZoom);
        std::sort(keeps.begin(), keeps.end(), [&](const Keep& a, const Keep& b) {
            return glm::length(glm::vec2(a.point.x - p.x, a.point.z - p.z)) <
                   glm::length(glm::vec2(b.point.x - p.x, b.point.z - p.z));
        });
        while (!keeps.empty() && !place(widest, at)) keeps.pop_back();
        float lo = 1.0f, hi = widest;
        if (place(lo, at)) hi = lo;
        for (int i = 0; i < 12 && hi > lo; ++i) {
            const float mid = (lo + hi) * 0.5f;
            glm::vec3 tried;
            if (place(mid, tried))
                hi = mid;
            else
                lo = mid;
        }
        if (!place(hi, at)) {
            keeps.clear();
            place(1.0f, at);
        }
    }
    return {at, degrees};
}

void CameraFollow::Apply(glm::vec3 position, float degrees) {
    transform().SetWorldPosition(position + shakeOffset);
    transform().SetWorldAngles({degrees, 0.0f, 0.0f});
    appliedShake_ = shakeOffset;
}

void CameraFollow::Snap() {
    if (!Player::instance) return;
    const Framing goal = Goal();
    Apply(goal.position, goal.pitch);
}

void CameraFollow::OnLateFrame() {
    if (!Player::instance) return;
    const Framing goal = Goal();
    const glm::vec3 now = transform().worldPosition() - appliedShake_;
    const float nowPitch = std::asin(std::clamp(-transform().forward().y, -1.0f, 1.0f)) * kRadToDeg;
    const float k = 1.0f - std::exp(-sharpness * world().time().unscaledFrameTime);
    Apply(glm::mix(now, goal.position, k), nowPitch + (goal.pitch - nowPitch) * k);
}

}  // namespace game
