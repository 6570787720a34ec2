// The first minute of a first run in the real world: the guidance line walks the way round the walls
// and through the gap beside the hose station, a hand says "hold and drag" until the first drag (and
// never again), a hose at its full length glows and says that the hose-length upgrade reaches
// further, and a paid gate's sign goes away.
#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

#include "content/look/GameLooks.hpp"
#include "tests/testkit/Layout.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/rope/Rope.hpp"
#include "engine/ui/Text.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/HoldAndDragHint.hpp"
#include "game/flow/ReachHint.hpp"
#include "game/player/HoseStrain.hpp"
#include "game/flow/TargetingLineRenderer.hpp"
#include "game/vacuum/RopeLengthChecker.hpp"
#include "game/vacuum/VacuumManager.hpp"
#include "tests/e2e/WorldKit.hpp"

namespace {

// Runs the built game from its first frames and checks the guidance a new player gets: the line,
// the drag hand, the hose's warning and the gate's sign. Each test builds its own world, lets time
// pass, plays fingers or moves the player, then reads the components' state. Stored progress goes
// in before BuildGame, so that the game starts from it. The small functions between the tests find
// the object under test or flatten it to the ground, where a vec2's y is the world's z.
struct Box2 {
    glm::vec2 min, max;
};

// The ground rectangles of every solid, unmoving collider of the running fields, read straight from
// the colliders.
std::vector<Box2> Walls(engine::World& world) {
    std::vector<Box2> walls;
    world.ForEachComponent([&](engine::Component& c) {
        auto* box = dynamic_cast<engine::BoxCollider*>(&c);
        // Triggers do not block, and a collider with an attached body can move, so neither counts
        // as a fixed wall; disabled and inactive ones are left out as well.
        if (!box || box->isTrigger || box->attachedBody() || !box->enabled() || !box->sceneObject().active()) return;
        const engine::Bounds b = box->bounds();
        // A box whose top is below 0.2 is low enough to be ground: a slab ending at 0 would
        // otherwise make every point of the line above it count as inside a wall.
        if (b.max.y < 0.2f) return;
        walls.push_back({{b.min.x, b.min.z}, {b.max.x, b.max.z}});
    });
    return walls;
}

// Drops the height and keeps the order, so the first point is the player's end and the last the
// sand's, in the same plane as the boxes from Walls.
std::vector<glm::vec2> LinePoints(const game::TargetingLineRenderer& line) {
    std::vector<glm::vec2> out;
    for (const glm::vec3& p : line.lineRenderer->points()) out.emplace_back(p.x, p.z);
    return out;
}

TEST(FirstMinute, TheGuidanceLineWalksRoundTheWallsAndThroughTheStationsGap) {
    const content::Tuning& tu = content::tuning();
    const float gapNear = tu.stationVolumeCentre.z - tu.stationVolumeSize.z / 2.0f;
    const float stationX = testkit::ShippedField(0).station.x;
    const float gap0 = stationX - tu.pitGapWidth / 2.0f, gap1 = stationX + tu.pitGapWidth / 2.0f;
    const float borderWest = tu.stationVolumeCentre.x - tu.stationVolumeSize.x / 2.0f;
    const float borderEast = tu.stationVolumeCentre.x + tu.stationVolumeSize.x / 2.0f;
    struct Case {
        const char* what;
        glm::vec2 start;
    };
    const Case cases[] = {
        {"from where the player starts", {tu.playerStart.x, tu.playerStart.z}},
        {"from the far corner behind the start", {-18.0f, -22.0f}},
        {"from beside the border's east side", {16.0f, -6.0f}},
        {"from beside the border's west side", {-16.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        testkit::TestWorld t;
        t.BuildGame();
        // The game runs before the player is moved, and the full second after the move lets the
        // line be laid again from the new start.
        t.Seconds(0.5);
        game::Player::instance->transform().SetWorldPosition({c.start.x, 0.0f, c.start.y});
        t.Seconds(1.0);
        game::TargetingLineRenderer* line = game::GameManager::line();
        ASSERT_TRUE(line && line->sceneObject().activeOwn()) << c.what << ": a first run shows the line";
        const std::vector<glm::vec2> points = LinePoints(*line);
        ASSERT_GE(points.size(), 3u) << c.what << ": the border stands between, so the line turns";
        EXPECT_LT(glm::distance(points.front(), e2e::PlayerGround()), 0.3f) << c.what << ": it starts at the player";
        const glm::vec3 sand = game::LevelManager::LevelAt(0)->sandStartPoint->worldPosition();
        EXPECT_LT(glm::distance(points.back(), glm::vec2(sand.x, sand.z)), 1.0f) << c.what << ": it ends at the sand";

        const std::vector<Box2> walls = Walls(t.world);
        ASSERT_FALSE(walls.empty());
        int throughGap = 0, crossings = 0;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const glm::vec2 p = points[i], q = points[i + 1];
            // Samples 401 points a leg, both ends included, so a leg 20 units long is tested every
            // 0.05. The comparisons are strict: a point exactly on a wall's edge passes.
            for (int k = 0; k <= 400; ++k) {
                const glm::vec2 s = glm::mix(p, q, static_cast<float>(k) / 400.0f);
                for (const Box2& w : walls)
                    ASSERT_FALSE(s.x > w.min.x && s.x < w.max.x && s.y > w.min.y && s.y < w.max.y)
                        << c.what << ": leg " << i << " goes through a wall at " << s.x << ", " << s.y;
            }
            // The product is negative only when the leg's ends lie on opposite sides of the
            // border's near side, which also keeps q.y - p.y from being zero in the division. With
            // ends at z -20 and -10 and the side at -16, x lies 0.4 of the way from p to q.
            if ((p.y - gapNear) * (q.y - gapNear) < 0.0f) {
                const float x = p.x + (q.x - p.x) * (gapNear - p.y) / (q.y - p.y);
                if (x < borderWest || x > borderEast) continue;  // beside the border, not through its side
                ++crossings;
                if (x > gap0 && x < gap1) ++throughGap;
            }
        }
        EXPECT_EQ(crossings, 1) << c.what << ": the line crosses the border's near side once";
        EXPECT_EQ(throughGap, 1) << c.what << ": and there it goes through the gap beside the station";
    }
}

// Found on the interface even when it has been switched off for good.
game::HoldAndDragHint* DragHint(engine::World& world) {
    engine::SceneObject* ui = world.FindByName("UI");
    return ui ? ui->FindInChildren<game::HoldAndDragHint>(true) : nullptr;
}

// Checks the animator's flag apart from the hint's isShown, so a test notices if the two disagree;
// an inactive object or a missing animator counts as not shown.
bool PanelShown(const game::HoldAndDragHint& hint) {
    const engine::SceneObject& o = hint.sceneObject();
    const auto* a = o.Get<engine::Animator>();
    return o.active() && a && a->GetBool("isShown");
}

TEST(FirstMinute, HoldAndDragShowsUntilTheFirstDragAndIsSavedForGood) {
    // Declared outside both blocks so that it outlives the first world: the second world can know
    // of the drag only through this store.
    engine::MemoryPrefStore store;
    {
        testkit::TestWorld t;
        t.UseStore(store);
        t.BuildGame();
        game::HoldAndDragHint* hint = DragHint(t.world);
        ASSERT_NE(hint, nullptr);
        t.Seconds(1.0);
        EXPECT_FALSE(hint->isShown()) << "not while the opening cover is up";
        t.Seconds(2.5);
        EXPECT_TRUE(hint->isShown()) << "a first run shows the hand once the cover has lifted";
        EXPECT_TRUE(PanelShown(*hint));

        // A finger that only rests makes the way for the joystick, and is no drag.
        t.FingerDown(0, {540.0f, 600.0f});
        t.Frames(3);
        EXPECT_FALSE(hint->isShown());
        t.FingerUp(0);
        t.Frames(3);
        EXPECT_TRUE(hint->isShown()) << "a tap is not the first drag";
        EXPECT_FALSE(store.HasKey("TutorialHoldAndDrag"));

        // Right where the hand shows it: the hint takes no touches, the drag steers.
        const glm::vec2 before = e2e::PlayerGround();
        t.Drag(0, e2e::ScreenCentre(*t.world.FindByName("DragHand")),
               e2e::ScreenCentre(*t.world.FindByName("DragHand")) + glm::vec2(120.0f, 0.0f), 10);
        t.Frames(2);
        EXPECT_GT(glm::distance(e2e::PlayerGround(), before), 0.1f) << "a drag that starts on the hand moves the player";
        EXPECT_FALSE(hint->isShown()) << "the first drag hides the hand";
        EXPECT_FALSE(PanelShown(*hint));
        EXPECT_EQ(store.GetInt("TutorialHoldAndDrag"), 1) << "and the step is saved at once";
        t.Seconds(3.0);
        EXPECT_FALSE(hint->isShown()) << "it does not come back in the same run";
    }
    {
        testkit::TestWorld again;
        again.UseStore(store);
        again.BuildGame();
        // Longer than the 3.5 s after which the first run showed the hand, so a hidden hand here
        // cannot be put down to the opening cover.
        again.Seconds(4.0);
        game::HoldAndDragHint* hint = DragHint(again.world);
        ASSERT_NE(hint, nullptr);
        EXPECT_FALSE(hint->isShown()) << "the next launch knows the step is done";
        EXPECT_FALSE(hint->sceneObject().active());
    }
}

TEST(FirstMinute, TheHoldAndDragHandStepsAsideWhileAWindowIsOpen) {
    testkit::TestWorld t;
    t.BuildGame();
    t.Seconds(3.5);
    game::HoldAndDragHint* hint = DragHint(t.world);
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(hint->isShown());
    // Each button is tapped twice, so every round ends with its window closed and the hand back,
    // which is the state the next button needs.
    for (const char* button : {"BtnCollection", "BtnSettings", "BtnLevelMap"}) {
        e2e::TapElement(t, *t.world.FindByName(button));
        t.Seconds(1.0);
        EXPECT_FALSE(hint->isShown()) << "the hand lies over the window " << button << " opened";
        e2e::TapElement(t, *t.world.FindByName(button));
        t.Seconds(1.0);
        EXPECT_TRUE(hint->isShown()) << "and comes back once it is closed (" << button << ")";
    }
    EXPECT_FALSE(t.prefs.HasKey("TutorialHoldAndDrag")) << "taps on the HUD are not the first drag";
}

TEST(FirstMinute, ASaveThatHasSuckedSandAlreadyKnowsHowToDrag) {
    testkit::TestWorld t;
    // The test stores only this step and not the hold-and-drag one, so the hint has to take sand
    // already sucked as proof of a drag.
    t.prefs.SetInt("TutorialSuckSand", 1);
    t.BuildGame();
    t.Seconds(4.0);
    game::HoldAndDragHint* hint = DragHint(t.world);
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->isShown());
}

game::ReachHint* Reach(engine::World& world) {
    engine::SceneObject* o = world.FindByName("ReachHint");
    return o ? o->Get<game::ReachHint>() : nullptr;
}

// Reads the glow from the hose's own renderer. The -1 fallback stands for a value that was never
// set, so a test expecting 0 fails unless 0 has really been written. The current hose is used
// unchecked, so VacuumManager must have one by then.
float HoseWarning() {
    game::RopeLengthChecker* hose = game::VacuumManager::instance->ropeLengthChecker.get();
    return hose->sceneObject().Get<engine::Renderer>()->propertyBlock().GetFloat(game::ReachHint::kWarningProperty,
                                                                                 -1.0f);
}

// Both cases go through one story: pick the hose up, stretch it to its end, keep pulling, then
// walk back. Glow and strain are expected in both; only the words depend on whether an upgrade is
// left.
TEST(FirstMinute, TheHoseAtItsFullLengthGlowsAndSaysTheUpgradeReachesFurther) {
    struct Case {
        const char* what;
        int lengthLevel;
        bool hint;
    };
    const Case cases[] = {
        {"the first hose", 0, true},
        {"the longest hose has no further to go", game::VacuumManager::maxUpgradeLevel - 1, false},
    };
    for (const Case& c : cases) {
        testkit::TestWorld t;
        t.prefs.SetInt("0_VACUUM_LENGTH", c.lengthLevel);
        t.BuildGame();
        t.Seconds(2.5);
        game::ReachHint* hint = Reach(t.world);
        ASSERT_NE(hint, nullptr);
        e2e::FingerWalker walker{t};
        ASSERT_TRUE(walker.WalkTo({4.0f, -14.0f})) << c.what;
        walker.Lift();
        t.Seconds(1.0);
        EXPECT_FALSE(hint->atFullReach()) << c.what << ": a hose just picked up is slack";
        EXPECT_FALSE(hint->isShown()) << c.what;
        EXPECT_EQ(HoseWarning(), 0.0f) << c.what;

        // The longest hose reaches past the field's far fences; held to a short reach, it still is the
        // longest there is.
        if (c.lengthLevel > 0) game::RopeLengthChecker::maxDistance = 6.0f;

        // On across the sand away from the station, until the hose holds the character back.
        engine::Rope* rope = game::VacuumManager::instance->ropeLengthChecker->rope.get();
        // Finger 1 steers here because the walker owns finger 0; the walker has lifted, so the two
        // do not compete for the joystick.
        t.FingerDown(1, {540.0f, 600.0f});
        const bool reached = t.FramesUntil(
            [&] {
                // The finger is held at (-110, +100) pixels from where it went down, which steers
                // towards -x and +z. It goes straight to the input because FramesUntil steps the
                // frames itself, up to 1400 of them.
                t.input().FingerMove(1, {430.0f, 700.0f});
                return rope->CurrentLength() > game::RopeLengthChecker::maxDistance;
            },
            1400);
        ASSERT_TRUE(reached) << c.what;
        t.Frames(2);
        EXPECT_TRUE(hint->atFullReach()) << c.what;
        EXPECT_EQ(hint->isShown(), c.hint) << c.what;
        EXPECT_EQ(HoseWarning(), 1.0f) << c.what << ": the hose takes its warning colour";
        game::HoseStrain* strain = game::Player::instance->Get<game::HoseStrain>();
        ASSERT_NE(strain, nullptr);
        EXPECT_EQ(strain->strainsPlayed(), 1) << c.what << ": the character strains against the hose's end";
        // Pulled on at the end, the warning colour flashes a few beats and then holds.
        float dimmest = 1.0f;
        int atReach = 0;
        // Runs past the end of the flashing at 70 frames a second, with 10 to spare: a
        // flashSeconds of 1.5 would give 115 frames.
        for (int i = 0; i < static_cast<int>(hint->flashSeconds * 70.0f) + 10; ++i) {
            t.input().FingerMove(1, {430.0f, 700.0f});
            t.Frames(1);
            // The hose may slacken for a frame while it is pulled; the warning of a slack hose is
            // 0, which would pass for the dimmest beat, so such frames are left out.
            if (!hint->atFullReach()) continue;
            ++atReach;
            dimmest = std::min(dimmest, HoseWarning());
        }
        EXPECT_GT(atReach, 60) << c.what;
        // dimmest starts at 1, the held colour, so a warning that never flashed would leave it
        // there and fail.
        EXPECT_FLOAT_EQ(dimmest, hint->flashLow) << c.what << ": it flashes";
        if (hint->atFullReach()) {
            EXPECT_EQ(HoseWarning(), 1.0f) << c.what << ": and then holds the colour";
        }
        EXPECT_EQ(strain->strainsPlayed(), 1) << c.what << ": once per reach";
        engine::SceneObject* caption = t.world.FindByName("ReachCaption");
        ASSERT_NE(caption, nullptr);
        EXPECT_NE(caption->Get<engine::Text>()->text.find("HOSE LENGTH"), std::string::npos);

        // Back towards the station: the hose is slack again, the glow goes at once, the words shortly after.
        t.FingerUp(1);
        // Lift cleared the walker's finger, so this call puts finger 0 down anew; finger 1 has to
        // be up first, or two fingers would be down at once.
        ASSERT_TRUE(walker.WalkTo({4.0f, -12.0f}, 0.6f)) << c.what;
        walker.Lift();
        t.Frames(2);
        EXPECT_FALSE(hint->atFullReach()) << c.what;
        EXPECT_EQ(HoseWarning(), 0.0f) << c.what;
        t.Seconds(hint->lingerSeconds + 0.5);
        EXPECT_FALSE(hint->isShown()) << c.what;
    }
}

engine::Text* GateSign(int levelIndex) {
    game::NextLevelSection* gate = e2e::GateOf(levelIndex);
    return gate ? gate->floatingSignAmount.get() : nullptr;
}

TEST(FirstMinute, AGatesSignGoesAwayOncePaid) {
    struct Case {
        const char* what;
        int storedPrice;  // -1: nothing stored
        bool signShown;
    };
    const Case cases[] = {
        {"an unpaid gate shows its price", -1, true},
        {"a partly paid gate shows what is left", 5, true},
        {"a gate paid in an earlier run shows nothing", 0, false},
    };
    for (const Case& c : cases) {
        testkit::TestWorld t;
        // 0 has to be stored, since it means paid in full, whereas -1 leaves the key out so that
        // the gate shows its own price.
        if (c.storedPrice >= 0) t.prefs.SetInt("NextLevelPriceOnLevel0", c.storedPrice);
        t.BuildGame();
        t.Seconds(1.0);
        engine::Text* sign = GateSign(0);
        ASSERT_NE(sign, nullptr) << c.what;
        EXPECT_NEAR(sign->color.a, c.signShown ? 1.0f : 0.0f, 1e-4f) << c.what;
        // The text is compared only where the table itself fixes the number; the unpaid price is
        // not in the table, and the paid sign is invisible.
        if (c.storedPrice > 0) {
            EXPECT_EQ(sign->text, std::to_string(c.storedPrice)) << c.what;
        }
    }

    // Paid while the player stands in the gate: the price counts down to 0 and the sign fades out.
    testkit::TestWorld t;
    t.prefs.SetInt("PremiumCurrency", 100);
    t.BuildGame();
    t.Seconds(2.5);
    engine::Text* sign = GateSign(0);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->color.a, 1.0f);
    game::NextLevelSection* gate = e2e::GateOf(0);
    const glm::vec3 at = gate->transform().worldPosition();
    game::Player::instance->transform().SetWorldPosition({at.x, 0.0f, at.z});
    ASSERT_TRUE(t.FramesUntil([&] { return gate->isComplete(); }, 1000));
    // Gives the fade time to finish, since the alpha is compared with exactly 0.
    t.Seconds(0.5);
    EXPECT_EQ(sign->text, "0");
    EXPECT_EQ(sign->color.a, 0.0f) << "the paid gate's sign is gone";
}

}  // namespace
