// A sand cell under the suction and a hose station, on small fixtures built in code.
#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/Collider.hpp"
#include "engine/physics/Body.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/rope/RopeCollider.hpp"
#include "engine/render/LineRenderer.hpp"
#include "game/feedback/HapticsManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/flow/TargetingLineRenderer.hpp"
#include "game/player/Player.hpp"
#include "game/save/SaveManager.hpp"
#include "game/ui/SettingsWindow.hpp"
#include "game/vacuum/ResistanceCounter.hpp"
#include "game/vacuum/RopeAttacher.hpp"
#include "game/vacuum/SetInteractiveShaderEffects.hpp"
#include "tests/game/economy/SellPointKit.hpp"
#include "tests/testkit/TestKit.hpp"

using game::ResistanceCounter;

namespace {

// One cell at grid (x, y) over a readback whose bytes the test writes, and a suction volume that
// can be moved onto it.
struct CellScene {
    // Builds everything in code and spawns each object only after its components are set up. The
    // volumes come last and start out of reach, so no contact has begun when a test takes over.
    CellScene() {
        for (const char* name : {"DustParticles", "GrainParticles"}) {
            engine::SceneObject& o = t.world.CreateObject(name);
            auto& ps = o.AddComponent<engine::ParticleSystem>();
            ps.emitRate = 0.0f;
            // Far longer than a test runs, so no particle dies meanwhile and particleCount works
            // as a running total of what was emitted.
            ps.lifetime = 100.0f;
            t.world.Spawn(o);
            (std::string(name) == "DustParticles" ? dust : grain) = &ps;
        }
        engine::SceneObject& surfaceObject = t.world.CreateObject("Surface");
        surface = &surfaceObject.AddComponent<game::SetInteractiveShaderEffects>();
        t.world.Spawn(surfaceObject);
        engine::SceneObject& field = t.world.CreateObject("Field");
        // The link to the surface sits on the field, the cell's parent. The cell itself is given
        // none, so it depends on this parent being set up before the spawn.
        field.AddComponent<game::ColliderInitializer>().shaderEffects = surface;
        engine::SceneObject& cellObject = t.world.CreateObject("3,2", &field);
        cellObject.transform().SetWorldPosition({0.0f, 0.15f, 0.0f});
        auto& box = cellObject.AddComponent<engine::BoxCollider>();
        box.isTrigger = true;
        box.SetSize({0.5f, 0.3f, 0.5f});
        rope = &cellObject.AddComponent<engine::RopeCollider>();
        rope->SetBox({0.5f, 0.3f, 0.5f});
        cell = &cellObject.AddComponent<ResistanceCounter>();
        // Grid place (3, 2) decides which byte matters: with 80 bytes a row, 2 a pixel and green
        // second, it is 2 * 80 + 3 * 2 + 1 = 167. The colour's first three parts return in the
        // dust's start colour, where alpha is 0.55 instead of 1.
        cell->sphere = game::ColliderSpheres::Sphere({3.0f, 2.0f}, {0.8f, 0.6f, 0.4f, 1.0f});
        t.world.Spawn(field);
        suction = &MakeVolume("Suction", "Untagged");
        // Both volumes have the same shape and body; the tag is what tells the hose lying on the
        // sand from the suction digging it.
        hoseTrigger = &MakeVolume("HoseTrigger", "RopeTrigger");
    }
    // Makes a kinematic trigger sphere parked 50 units away in z, well clear of the half-unit
    // cell. The tag is set before the spawn, and the world keeps the object, so callers hold only
    // a pointer to it.
    engine::SceneObject& MakeVolume(const char* name, const char* tag) {
        engine::SceneObject& o = t.world.CreateObject(name);
        o.SetTag(tag);
        o.transform().SetWorldPosition({0.0f, 0.15f, 50.0f});
        o.AddComponent<engine::SphereCollider>().isTrigger = true;
        o.Get<engine::SphereCollider>()->SetRadius(0.4f);
        o.AddComponent<engine::Body>().kinematic = true;
        t.world.Spawn(o);
        return o;
    }
    // Centres the volume on the cell. Only the transform changes here; the contact is noticed in
    // the frames run afterwards, so a test must call t.Frames before it checks anything.
    void Over(engine::SceneObject& volume) { volume.transform().SetWorldPosition({0.0f, 0.15f, 0.0f}); }
    void Away(engine::SceneObject& volume) { volume.transform().SetWorldPosition({0.0f, 0.15f, 50.0f}); }
    // A picture 40 pixels wide with one green byte set.
    void Surface(std::size_t index, std::uint8_t value) {
        // Refilling with zeros wipes bytes from earlier calls, so one call never adds to another.
        // The 3200 bytes are 40 rows of 40 pixels at 2 bytes each.
        surface->colors.assign(3200, 0);
        surface->colors[index] = value;
    }

    // The tests count one stay for each frame after the enter, so they rely on these arguments
    // giving exactly one physics step per frame.
    testkit::TestWorld t{1, 0.02f};
    engine::ParticleSystem* dust = nullptr;
    engine::ParticleSystem* grain = nullptr;
    game::SetInteractiveShaderEffects* surface = nullptr;
    engine::RopeCollider* rope = nullptr;
    ResistanceCounter* cell = nullptr;
    engine::SceneObject* suction = nullptr;
    engine::SceneObject* hoseTrigger = nullptr;
};

class CellTest : public ::testing::Test, public CellScene {};

TEST_F(CellTest, TheHoseTriggerOnlyLetsTheHoseLieOnTheCell) {
    // Switched off first, so that finding it enabled later proves the contact did it.
    rope->SetEnabled(false);
    // 255 is well past what the suction needs to remove the cell, so a cell that survives shows
    // that the hose trigger never runs the digging check.
    Surface(167, 255);
    Over(*hoseTrigger);
    t.Frames(5);
    EXPECT_TRUE(rope->enabled());
    EXPECT_TRUE(cell->sceneObject().activeOwn()) << "never dug by the hose";
    EXPECT_EQ(cell->frameCount, 0);
    EXPECT_FALSE(game::Player::IsAbsorbing());
    Away(*hoseTrigger);
    t.Frames(2);
    EXPECT_FALSE(rope->enabled());
}

// Entering takes a frame of its own and adds nothing to frameCount, which counts stays. That is
// why five frames in all give a count of 4, and the sixth brings the first grains.
TEST_F(CellTest, UnderSuctionGrainComesEveryFifthStepAndDustEveryTenth) {
    Surface(167, 100);  // not dug yet
    Over(*suction);
    t.Frames(1);  // the enter step
    int dustBefore = dust->particleCount(), grainBefore = grain->particleCount();
    t.Frames(4);  // stays 1..4
    EXPECT_EQ(cell->frameCount, 4);
    EXPECT_EQ(grain->particleCount(), grainBefore);
    t.Frames(1);  // stay 5
    EXPECT_EQ(grain->particleCount(), grainBefore + 3);
    EXPECT_EQ(dust->particleCount(), dustBefore);
    t.Frames(4);  // stay 9
    EXPECT_EQ(dust->particleCount(), dustBefore) << "no dust before the tenth stay";
    t.Frames(1);  // stay 10
    EXPECT_EQ(grain->particleCount(), grainBefore + 6);
    EXPECT_EQ(dust->particleCount(), dustBefore + 2);
    EXPECT_EQ(dust->startColor, glm::vec4(0.8f, 0.6f, 0.4f, 0.55f));
    EXPECT_TRUE(game::Player::IsAbsorbing());
    EXPECT_TRUE(cell->sceneObject().activeOwn());
    // A new pass goes on counting.
    Away(*suction);
    t.Frames(2);
    EXPECT_FALSE(game::Player::IsAbsorbing());
    Over(*suction);
    t.Frames(2);
    // Two frames are one enter and one stay, so 10 becomes 11: leaving the cell does not reset the
    // count, and the next grain is due at 15.
    EXPECT_EQ(cell->frameCount, 11);
}

TEST(CellParticlesTest, ReducedMotionHalvesTheDustAndGrainOfTheDigging) {
    struct Case {
        int reduced;
        int dust, grain;
    };
    // Twenty stays: grain at the 5th, 10th, 15th and 20th (3 each), dust at the 10th and 20th (2 each).
    const Case cases[] = {{0, 4, 12}, {1, 2, 6}};
    // Each case builds its own scene, so particles and the stay count start from zero.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reduced motion " << c.reduced);
        CellScene s;
        s.t.prefs.SetInt(game::SettingsWindow::kReducedMotionKey, c.reduced);
        // Writing the preference alone is not relied on: Apply carries it into the world, and must
        // run before the first burst for all twenty stays to be halved.
        game::SettingsWindow::Apply(s.t.world);
        s.Surface(167, 100);
        s.Over(*s.suction);
        s.t.Frames(1);  // the enter step
        s.t.Frames(20);
        ASSERT_EQ(s.cell->frameCount, 20);
        EXPECT_EQ(s.dust->particleCount(), c.dust);
        // Half of a 3-grain burst is not a whole number, so the check is on the sum: four bursts
        // give 12, halved to 6.
        EXPECT_EQ(s.grain->particleCount(), c.grain);
    }
}

TEST_F(CellTest, TheSandTapRunsWhileTheSuctionIsInTheSandAndNotForTheHoseLyingOnIt) {
    using game::HapticsManager;
    // 100 is too little to remove the cell, so it stays in place and the suction contact lasts as
    // long as the test wants.
    Surface(167, 100);
    Over(*hoseTrigger);
    t.Frames(3);
    EXPECT_FALSE(HapticsManager::continuousSandHapticEnabled) << "the hose on the sand sucks nothing";
    Away(*hoseTrigger);
    Over(*suction);
    t.Frames(3);
    EXPECT_TRUE(HapticsManager::continuousSandHapticEnabled);
    Away(*suction);
    t.Frames(2);
    EXPECT_FALSE(HapticsManager::continuousSandHapticEnabled);
    // A cell switched off under the suction gets no exit, and the tap stops all the same.
    Over(*suction);
    t.Frames(3);
    ASSERT_TRUE(HapticsManager::continuousSandHapticEnabled);
    cell->sceneObject().SwitchOn(false);
    // No frame runs between the switch and this check, so the flag has to drop inside SwitchOn
    // itself and not at some later step.
    EXPECT_FALSE(HapticsManager::continuousSandHapticEnabled);
}

// Pins the threshold from both sides: 114 keeps the cell, 115 removes it.
TEST_F(CellTest, AByteOf115UnderTheCellRemovesItAndCountsTheGuidance) {
    Surface(167, 114);
    Over(*suction);
    t.Frames(4);
    EXPECT_TRUE(cell->sceneObject().activeOwn()) << "114 is not dug enough";
    Surface(167, 115);
    // The suction is already in the cell, so one more frame is enough only because the byte is
    // read again on a stay and not just on entering.
    t.Frames(1);
    EXPECT_FALSE(cell->sceneObject().activeOwn());
    // The counter is static and shared by all cells, so this expects it to be zero when the test
    // begins.
    EXPECT_EQ(ResistanceCounter::moneyCreated, 1);
    EXPECT_FALSE(rope->enabled());
    EXPECT_FALSE(game::Player::IsAbsorbing());
}

TEST_F(CellTest, TheExitCheckReadsTheCellsOwnPixel) {
    // The byte a row step of 40 would find for (3, 2) is 87; only the cell's own pixel may decide.
    Surface(87, 255);
    Over(*suction);
    t.Frames(3);
    Away(*suction);
    t.Frames(2);
    EXPECT_TRUE(cell->sceneObject().activeOwn());
    Surface(167, 200);
    surface->colors[167] = 0;  // dug only after the suction left...
    Over(*suction);
    t.Frames(2);
    // Written after the last stay and before the volume moves, so no stay ever sees 200 and only
    // the check made on leaving can remove the cell.
    surface->colors[167] = 200;
    Away(*suction);  // ...and judged on the way out
    t.Frames(2);
    EXPECT_FALSE(cell->sceneObject().activeOwn());
}

TEST_F(CellTest, ABeforeTheFirstReadbackOrShortPictureIsNeverReadOutside) {
    // An empty picture stands for the time before any data has arrived; index 167 must not be read
    // from it.
    surface->colors.clear();
    Over(*suction);
    t.Frames(5);
    EXPECT_TRUE(cell->sceneObject().activeOwn());
    // Every byte here would count as dug, so any read inside the 100 bytes would remove the cell.
    // Its own index, 167, lies beyond the end, and the cell has to stay.
    surface->colors.assign(100, 255);  // too short to hold pixel (3, 2)
    t.Frames(5);
    EXPECT_TRUE(cell->sceneObject().activeOwn());
    EXPECT_GT(cell->frameCount, 0) << "the suction still plays while it waits for data";
}

TEST_F(CellTest, WithoutACarriedHoseTheCellStillGoesAndMakesNoBill) {
    // Guards the premise: with a player present this would be a different case.
    ASSERT_EQ(game::Player::instance, nullptr);
    Surface(167, 255);
    Over(*suction);
    t.Frames(3);
    EXPECT_FALSE(cell->sceneObject().activeOwn());
    EXPECT_EQ(ResistanceCounter::moneyCreated, 1);
}

TEST_F(CellTest, OnceTheGuidanceStepIsDoneCellsNoLongerCount) {
    // Saved before the contact starts, because the count depends on the step being unfinished when
    // the cell is removed. The removal itself goes ahead either way.
    game::SaveManager::SaveTutorialState(game::Tutorial::SuckSand, true);
    Surface(167, 255);
    Over(*suction);
    t.Frames(3);
    EXPECT_FALSE(cell->sceneObject().activeOwn());
    EXPECT_EQ(ResistanceCounter::moneyCreated, 0);
}

// Each row digs one cell on top of countedBefore: 54 becomes 55 and finishes the step, 53 becomes
// 54 and changes nothing. The step is saved even when no stack can be found; then the line is
// switched off and keeps its old target.
TEST(CellGuidanceTest, TheFiftyFifthCellLeadsTheLineToTheFirstMoneyStackOrSwitchesItOff) {
    struct Case {
        const char* name;
        int countedBefore;
        bool lineShownBefore;
        bool player, sellPoint, firstStack;
        bool stepDone, lineShown, aimsAtStack;
    };
    const Case cases[] = {
        {"carried hose", 54, true, true, true, true, true, true, true},
        {"carried hose, line hidden", 54, false, true, true, true, true, true, true},
        {"no player", 54, true, false, false, false, true, false, false},
        {"no sell point", 54, true, true, false, false, true, false, false},
        {"no first stack", 54, true, true, true, false, true, false, false},
        {"the 54th cell", 53, true, true, true, true, false, true, false},
    };
    for (const Case& c : cases) {
        // A new world for each case. The kit is declared later in the loop body, so it is
        // destroyed first, while the world it was built on still exists.
        auto scene = std::make_unique<CellScene>();
        engine::World& world = scene->t.world;
        engine::SceneObject& managers = world.CreateObject("Managers");
        auto& gm = managers.AddComponent<game::GameManager>();
        engine::SceneObject& lineObject = world.CreateObject("TargetingLine");
        auto& line = lineObject.AddComponent<game::TargetingLineRenderer>();
        line.lineRenderer = &lineObject.AddComponent<engine::LineRenderer>();
        gm.targetingLineRenderer = &line;
        engine::SceneObject& sand = world.CreateObject("Sand");
        line.target = &sand.transform();
        lineObject.SwitchOn(c.lineShownBefore);
        for (engine::SceneObject* o : {&managers, &lineObject, &sand}) world.Spawn(*o);
        economy_test::SellPointKit kit(world);
        // Cleared before the kit is spawned, so the stack is missing from the start.
        if (!c.firstStack) kit.controller->firstMoneyAreaPosition = nullptr;
        kit.Spawn();
        if (c.player) {
            engine::SceneObject& p = world.CreateObject("Player");
            auto& player = p.AddComponent<game::Player>();
            // Without this the player exists but leads to no sell point, which must end like
            // having no player at all.
            if (c.sellPoint) player.currentSellArea = kit.area;
            world.Spawn(p);
        }
        // Set directly to avoid digging 54 cells, and set again for each case because the static
        // count would otherwise carry over.
        ResistanceCounter::moneyCreated = c.countedBefore;

        scene->Surface(167, 255);
        scene->Over(*scene->suction);
        scene->t.Frames(3);

        ASSERT_FALSE(scene->cell->sceneObject().activeOwn()) << c.name;
        EXPECT_EQ(ResistanceCounter::moneyCreated, c.countedBefore + 1) << c.name;
        EXPECT_EQ(game::SaveManager::IsTutorialDone(game::Tutorial::SuckSand), c.stepDone) << c.name;
        EXPECT_EQ(lineObject.activeOwn(), c.lineShown) << c.name;
        EXPECT_EQ(line.target.get(), c.aimsAtStack ? kit.first : &sand.transform()) << c.name;
    }
}

// A field stays active when its index is at most one from the station's: station 2 keeps 1, 2 and
// 3, while the stations at either end keep just two.
TEST(HoseStationTest, OnlyTheNeighbouringFieldsStayActive) {
    struct Case {
        int field;
        bool active[5];
    };
    const Case cases[] = {
        {0, {true, true, false, false, false}},
        {4, {false, false, false, true, true}},
        {2, {false, true, true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        testkit::TestWorld t;
        engine::SceneObject& managers = t.world.CreateObject("Managers");
        auto& levels = managers.AddComponent<game::LevelManager>();
        for (int i = 0; i < 5; ++i) {
            engine::SceneObject& level = t.world.CreateObject("Level");
            // The station leaves its own field alone: start it as the other fields would not be.
            level.SwitchOn(i == c.field ? c.active[i] : i % 2 == 0);
            // The position in this list is the field number that fieldLevel is compared with, so
            // the order of adding matters.
            levels.levels.emplace_back(&level);
        }
        engine::SceneObject& stationObject = t.world.CreateObject("Station");
        auto& station = stationObject.AddComponent<game::RopeAttacher>();
        station.fieldLevel = c.field;
        t.world.Spawn(managers);
        t.world.Spawn(stationObject);
        // Called directly, so no player or contact is needed. For station 2 the fields start on,
        // off, on, off, on, so all four others must change.
        station.ToggleLevelsBasedOnStandingPosition();
        for (int i = 0; i < 5; ++i) EXPECT_EQ(levels.levels[i]->activeOwn(), c.active[i]) << "area " << i;
    }
}

}  // namespace
