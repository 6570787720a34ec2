// The follow camera over the built world, measured through the engine's camera as the game draws:
// on the four screen shapes a phone or a window has, the hose station and the sell point stay on
// screen while the character is near them, the character stands in the lower third of a portrait
// screen, little of the land beyond the fences shows, the camera eases rather than jumps, a fence
// behind the character never hides it, the character is always shown at a readable size, and the
// shake follows the reduced-motion setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/LevelRounds.hpp"
#include "content/look/GameLooks.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/rope/Rope.hpp"
#include "engine/view/Camera.hpp"
#include "game/economy/SellManager.hpp"
#include "game/ui/SettingsWindow.hpp"
#include "game/util/CameraFollow.hpp"
#include "game/util/Helper.hpp"
#include "game/vacuum/RopeAttacher.hpp"
#include "game/vacuum/RopeLengthChecker.hpp"
#include "tests/e2e/WorldKit.hpp"
#include "tests/testkit/Layout.hpp"

namespace {

struct Shape {
    const char* name;
    int width, height;
    bool portrait;
};
const Shape kShapes[] = {
    {"9:16", 540, 960, true},
    {"9:19.5", 540, 1170, true},
    {"3:4", 768, 1024, true},
    {"16:9", 1280, 720, false},
};

// The game's world on a screen of that shape, every field switched on (as they are around a
// player who stands between them), with the follow camera on the main camera.
game::CameraFollow& Open(testkit::TestWorld& t, const Shape& shape) {
    engine::Screen::Of(t.world).width = shape.width;
    engine::Screen::Of(t.world).height = shape.height;
    t.BuildGame();
    content::FitCanvases(t.world, shape.width, shape.height);
    for (const auto& level : game::LevelManager::instance->levels)
        if (engine::SceneObject* o = level.get()) o->SwitchOn(true);
    auto& follow = engine::Camera::main(t.world)->sceneObject().AddComponent<game::CameraFollow>();
    t.Frames(1);
    return follow;
}

// The fields of the level these tests play.
int FieldCount() { return static_cast<int>(testkit::ShippedLevel().fields.size()); }

engine::Camera& MainCamera(testkit::TestWorld& t) { return *engine::Camera::main(t.world); }

void Stand(glm::vec2 ground) { game::Player::instance->transform().SetWorldPosition({ground.x, 0.0f, ground.y}); }

// Inside the fences of field f (its own enclosure, and the finish area beyond the last gate).
bool Fenced(glm::vec2 ground) {
    const content::Tuning& c = content::tuning();
    for (int f = 0; f < FieldCount(); ++f) {
        const float z = ground.y - c.fieldSpacing * static_cast<float>(f);
        if (std::abs(ground.x) <= c.fenceHalfWidth && z >= c.fenceSouth && z <= c.fenceNorth) return true;
        if (f == FieldCount() - 1 && std::abs(ground.x) <= c.finishHalfWidth && z >= c.fenceNorth &&
            z <= c.fenceNorth + c.finishDepth)
            return true;
    }
    return false;
}

// Share of the screen whose ray meets the ground outside the fences (or never meets it).
float BeyondTheFences(testkit::TestWorld& t) {
    const engine::Camera& camera = MainCamera(t);
    int beyond = 0, all = 0;
    for (int j = 0; j < 64; ++j)
        for (int i = 0; i < 36; ++i) {
            const glm::vec2 v{(static_cast<float>(i) + 0.5f) / 36.0f, (static_cast<float>(j) + 0.5f) / 64.0f};
            const glm::vec3 a = camera.ViewToWorld({v, 1.0f}), b = camera.ViewToWorld({v, 2.0f});
            ++all;
            if (b.y >= a.y) {
                ++beyond;
                continue;
            }
            const glm::vec3 hit = a + (b - a) * (a.y / (a.y - b.y));
            beyond += Fenced({hit.x, hit.z}) ? 0 : 1;
        }
    return static_cast<float>(beyond) / static_cast<float>(all);
}

// A place on the screen and below the HUD's band across the top.
void ExpectOnScreenBelowTheHud(const engine::Camera& camera, glm::vec3 place) {
    const glm::vec3 v = camera.WorldToView(place);
    EXPECT_GT(v.z, 0.0f);
    EXPECT_GE(v.x, 0.02f);
    EXPECT_LE(v.x, 0.98f);
    EXPECT_GE(v.y, 0.02f);
    EXPECT_LE(v.y, 0.87f);
}

struct Places {
    glm::vec3 station, sell;
};

// Each field's hose station (the hose's fixed end) and sell point, as built.
std::vector<Places> PlacesOfFields(testkit::TestWorld& t) {
    std::vector<Places> out;
    for (game::RopeAttacher* attacher : t.world.FindComponents<game::RopeAttacher>()) {
        const engine::Rope* rope = attacher->ropeChecker->sceneObject().Get<engine::Rope>();
        const game::SellManager* sell =
            attacher->sceneObject().transform().parent()->sceneObject().FindInChildren<game::SellManager>();
        out.push_back({rope->endAttachment->worldPosition(), sell->transform().worldPosition()});
    }
    return out;
}

// Ground points around a place, out to the distance, that a character can stand on.
std::vector<glm::vec2> Around(glm::vec3 place, float within) {
    std::vector<glm::vec2> out;
    const content::Tuning& c = content::tuning();
    for (float r : {1.5f, 4.0f, 6.0f, within})
        for (int k = 0; k < 12; ++k) {
            const float a = static_cast<float>(k) * 0.5235988f;
            const glm::vec2 p{place.x + r * std::cos(a), place.z + r * std::sin(a)};
            if (std::abs(p.x) < c.fenceHalfWidth - 0.6f && Fenced(p) && Fenced(p + glm::vec2(0, 0.6f)) &&
                Fenced(p - glm::vec2(0, 0.6f)))
                out.push_back(p);
        }
    return out;
}

// The ground grid of both fields, inside their fences.
std::vector<glm::vec2> AcrossTheFields() {
    std::vector<glm::vec2> out;
    const content::Tuning& c = content::tuning();
    for (int f = 0; f < FieldCount(); ++f)
        for (float z = c.fenceSouth + 0.8f; z <= c.fenceNorth - 0.8f; z += 4.3f)
            for (float x = -c.fenceHalfWidth + 0.8f; x <= c.fenceHalfWidth - 0.8f; x += 4.8f)
                out.push_back(e2e::FieldPoint(f, glm::vec2(x, z)));
    return out;
}

TEST(FollowCamera, KeepsTheStationAndTheSellPointOnScreenWithinEightUnitsOnEveryShape) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        testkit::TestWorld t;
        game::CameraFollow& follow = Open(t, shape);
        const std::vector<Places> fields = PlacesOfFields(t);
        ASSERT_EQ(fields.size(), static_cast<std::size_t>(FieldCount()));
        int checked = 0;
        for (const Places& field : fields)
            for (const glm::vec3& near : {field.station, field.sell})
                for (glm::vec2 at : Around(near, 8.0f)) {
                    Stand(at);
                    follow.Snap();
                    for (const glm::vec3& place : {field.station, field.sell}) {
                        if (glm::length(glm::vec2(place.x, place.z) - at) > 8.0f) continue;
                        SCOPED_TRACE("standing at " + std::to_string(at.x) + ", " + std::to_string(at.y));
                        ExpectOnScreenBelowTheHud(MainCamera(t), place);
                        ++checked;
                    }
                }
        EXPECT_GT(checked, 100);
    }
}

// The character drawn shorter than this on the screen (feet to head, as the pitch foreshortens it)
// cannot be read: about 3 % of a 540 x 960 phone's height, where the resting framing draws it at
// some 33 px and a camera pulled out to take in the whole field at about 13.
constexpr float kReadableCharacterPixels = 28.0f;
// The renderer's distance fog begins this far from the camera.
constexpr float kFogFrom = 45.0f;

// At the start of every shipped level, as the game opens it, the camera stands close enough that
// the character is large and clear of the fog, a 9:16 phone sees no more than about 20 units across
// at them, and the sell point beside them is on screen with the sand ahead. Where keeping a place
// in view would take the camera farther, the readable character wins.
TEST(FollowCamera, ShowsTheCharacterLargeAtTheStartOfEveryShippedLevelOnEveryShape) {
    const int levels = static_cast<int>(content::ShippedLevels().size());
    ASSERT_GT(levels, 1);
    for (int level = 0; level < levels; ++level)
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(testkit::ShippedLevel(level).file + ", " + shape.name);
            testkit::TestWorld t;
            t.prefs.SetInt(content::LevelRounds::kRoundKey, level);
            engine::Screen::Of(t.world).width = shape.width;
            engine::Screen::Of(t.world).height = shape.height;
            t.BuildGame();
            content::FitCanvases(t.world, shape.width, shape.height);
            auto& follow = MainCamera(t).sceneObject().AddComponent<game::CameraFollow>();
            follow.Snap();
            t.Seconds(0.5);
            const engine::Camera& camera = MainCamera(t);
            const engine::Bounds body = game::Player::instance->sceneObject().Get<engine::CapsuleCollider>()->bounds();
            const glm::vec3 middle = body.center();
            const glm::vec3 feet{middle.x, body.min.y, middle.z}, head{middle.x, body.max.y, middle.z};

            const float distance = glm::length(camera.transform().worldPosition() - middle);
            EXPECT_LE(distance, follow.farthest * 1.05f);
            EXPECT_LT(distance, kFogFrom);
            const glm::vec3 v = camera.WorldToView(middle);
            if (std::string(shape.name) == "9:16") {
                const float across =
                    glm::length(camera.ViewToWorld({1.0f, v.y, v.z}) - camera.ViewToWorld({0.0f, v.y, v.z}));
                EXPECT_LE(across, 20.0f);
            }
            const float pixels =
                (camera.WorldToView(head).y - camera.WorldToView(feet).y) * static_cast<float>(shape.height);
            EXPECT_GE(pixels, kReadableCharacterPixels);
            EXPECT_GT(v.y, 0.0f);
            EXPECT_LT(v.y, shape.portrait ? 1.0f / 3.0f : 0.5f);

            // The sell point and the hose station within reach of the start are on screen.
            int near = 0;
            for (const Places& field : PlacesOfFields(t))
                for (const glm::vec3& place : {field.station, field.sell}) {
                    if (glm::length(glm::vec2(place.x - middle.x, place.z - middle.z)) > follow.keepInViewWithin)
                        continue;
                    ExpectOnScreenBelowTheHud(camera, place);
                    ++near;
                }
            EXPECT_GE(near, 1);
        }
}

TEST(FollowCamera, StandsTheCharacterInTheLowerThirdOfAPortraitScreenWithLittleBeyondTheFences) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        testkit::TestWorld t;
        game::CameraFollow& follow = Open(t, shape);
        float worst = 0.0f;
        for (glm::vec2 at : AcrossTheFields()) {
            SCOPED_TRACE("standing at " + std::to_string(at.x) + ", " + std::to_string(at.y));
            Stand(at);
            follow.Snap();
            const glm::vec3 v = MainCamera(t).WorldToView({at.x, 0.0f, at.y});
            // Never pulled out so far that the character is lost in the fog.
            EXPECT_LE(glm::length(MainCamera(t).transform().worldPosition() - glm::vec3(at.x, 0.9f, at.y)),
                      follow.farthest * 1.05f);
            EXPECT_GT(v.y, 0.0f);
            EXPECT_GT(v.x, 0.05f);
            EXPECT_LT(v.x, 0.95f);
            if (shape.portrait) {
                EXPECT_LE(v.y, 1.0f / 3.0f);
            }
            const float beyond = BeyondTheFences(t);
            worst = std::max(worst, beyond);
            if (shape.portrait) {
                EXPECT_LE(beyond, 0.15f);
            }
        }
        // A landscape window sees wider than a field: the land beyond shows more, but not most.
        EXPECT_LE(worst, shape.portrait ? 0.15f : 0.3f);
    }
}

TEST(FollowCamera, EasesToItsFramingWithoutAJump) {
    testkit::TestWorld t;
    game::CameraFollow& follow = Open(t, kShapes[0]);
    const content::Tuning& c = content::tuning();
    Stand({c.playerStart.x, c.playerStart.z});
    follow.Snap();
    const glm::vec3 start = MainCamera(t).transform().worldPosition();
    // The character is carried far at once (a new level's start): the camera closes the gap in
    // steps, never more than a small part of it in one frame, and ends on the framing.
    Stand({c.playerStart.x + 12.0f, c.playerStart.z + 14.0f});
    const game::CameraFollow::Framing goal = follow.Goal();
    const float gap = glm::length(goal.position - start);
    ASSERT_GT(gap, 10.0f);
    glm::vec3 last = start;
    float largest = 0.0f;
    for (int i = 0; i < 210; ++i) {
        t.Frames(1);
        const glm::vec3 now = MainCamera(t).transform().worldPosition();
        largest = std::max(largest, glm::length(now - last));
        last = now;
    }
    EXPECT_GT(largest, 0.0f);
    EXPECT_LT(largest, gap * 0.12f);
    EXPECT_LT(glm::length(last - follow.Goal().position), 0.05f);
}

// Whether the segment from a to b passes through a solid wall's box.
bool Blocked(testkit::TestWorld& t, glm::vec3 a, glm::vec3 b) {
    for (engine::Collider* c : t.world.FindComponents<engine::Collider>()) {
        if (c->isTrigger || !c->isRunning() || c->sceneObject().GetInParent<game::Player>()) continue;
        const engine::Bounds box = c->bounds();
        float enter = 0.0f, leave = 1.0f;
        bool misses = false;
        for (int k = 0; k < 3 && !misses; ++k) {
            const float d = b[k] - a[k];
            if (std::abs(d) < 1e-6f) {
                misses = a[k] < box.min[k] || a[k] > box.max[k];
                continue;
            }
            float t0 = (box.min[k] - a[k]) / d, t1 = (box.max[k] - a[k]) / d;
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
            misses = enter > leave;
        }
        if (!misses) return true;
    }
    return false;
}

TEST(FollowCamera, LiftsItselfSoAFenceBehindTheCharacterNeverHidesThem) {
    const content::Tuning& c = content::tuning();
    struct Case {
        const char* what;
        glm::vec2 at;
    };
    // Right against a fence the camera looks over: the first field's back fence, and the second
    // field's back fence (the first one's gate line) beside the gate's gap.
    const Case cases[] = {
        {"first field's back fence", e2e::FieldPoint(0, glm::vec2(8.0f, c.fenceSouth + c.fenceThickness / 2.0f + 0.45f))},
        {"second field's back fence",
         e2e::FieldPoint(1, glm::vec2(-9.0f, c.fenceSouth + c.fenceThickness / 2.0f + 0.45f))},
    };
    for (const Shape& shape : {kShapes[0], kShapes[3]})
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(shape.name) + ", " + k.what);
            testkit::TestWorld t;
            game::CameraFollow& follow = Open(t, shape);
            Stand(k.at);
            follow.Snap();
            const glm::vec3 eye = MainCamera(t).transform().worldPosition();
            // The fence is tall enough to hide the character from the resting pitch.
            EXPECT_GT(follow.Goal().pitch, follow.pitch + 1.0f);
            for (float h : {0.6f, 1.0f, 1.5f}) EXPECT_FALSE(Blocked(t, eye, {k.at.x, h, k.at.y})) << "at height " << h;
            // Stepping away from the fence, the camera comes back down to its resting pitch.
            Stand(k.at + glm::vec2(0.0f, 8.0f));
            EXPECT_NEAR(follow.Goal().pitch, follow.pitch, 0.01f);
        }
}

struct Host : engine::Component {};

TEST(FollowCamera, ShakesAboutItsFramingUnlessMotionIsReduced) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        testkit::TestWorld t;
        t.prefs.SetInt(game::SettingsWindow::kReducedMotionKey, reduced ? 1 : 0);
        game::CameraFollow& follow = Open(t, kShapes[0]);
        follow.Snap();
        t.Seconds(0.5);
        engine::SceneObject& host = t.world.CreateObject("Host");
        auto& owner = host.AddComponent<Host>();
        t.world.Spawn(host);
        owner.StartRoutine(game::Helper::CameraVibrate());
        float largest = 0.0f;
        for (int i = 0; i < 20; ++i) {
            t.Frames(1);
            largest = std::max(largest, glm::length(MainCamera(t).transform().worldPosition() - follow.Goal().position));
        }
        if (reduced) {
            EXPECT_LT(largest, 1e-4f);
        } else {
            EXPECT_GT(largest, 0.01f);
            EXPECT_LE(largest, 0.2f * std::sqrt(2.0f) + 1e-4f);
        }
    }
}

}  // namespace
