/*
 * Exercises how the current level is stored, clamped, loaded and shown, together with the start-up
 * sequence and the guidance line that points the player at a target. Some tests build the whole
 * game and step it through its opening; others use a small roster of levels with just the
 * managers, a player and a line. The level manager is reached through static calls that look up
 * the roster in the world, so a roster must be built before them unless its absence is what is
 * tested. Stored values go through the test world's preferences, which lets a test plant a saved
 * level or read one back.
 */
#include <gtest/gtest.h>

#include "content/WorldBuilder.hpp"
#include "engine/platform/PublisherServices.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/Level.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/flow/TargetingLineRenderer.hpp"
#include "game/player/Player.hpp"
#include "game/save/SaveManager.hpp"
#include "game/economy/CurrencyCounter.hpp"
#include "game/ui/FadeWindow.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "game/ui/ScoreWindow.hpp"
#include "game/ui/UIManager.hpp"
#include "tests/testkit/TestKit.hpp"

using game::LevelManager;

namespace {

// A roster of `count` levels built from content's level prefab, with a player and a guidance line,
// and an instance list of `instances` entries (the same objects).
struct Roster {
    // With `instances` below `count`, the instance list is a prefix of the level list, which lets
    // a test ask for a level that has no instance.
    Roster(testkit::TestWorld& t, int count, int instances) {
        engine::World& w = t.world;
        engine::SceneObject& line = w.CreateObject("Line");
        lineRenderer = &line.AddComponent<engine::LineRenderer>();
        guidance = &line.AddComponent<game::TargetingLineRenderer>();
        guidance->lineRenderer = lineRenderer;
        engine::SceneObject& managers = w.CreateObject("Managers");
        gameManager = &managers.AddComponent<game::GameManager>();
        gameManager->targetingLineRenderer = guidance;
        manager = &managers.AddComponent<LevelManager>();
        for (int i = 0; i < count; ++i) {
            // Levels stand 40 units apart along z, so their start positions differ and a player
            // placed at the wrong level is noticed. The rotation is the identity, with w first.
            engine::SceneObject& level =
                w.Clone(content::LevelPrefab(i), {0.0f, 0.0f, 40.0f * static_cast<float>(i)}, {1, 0, 0, 0});
            // Level 0 alone starts switched on; the activation tests build their expected values
            // on this.
            level.SwitchOn(i == 0);
            manager->levels.emplace_back(&level);
            if (i < instances) manager->levelsInstantiated.emplace_back(&level);
        }
        engine::SceneObject& p = w.CreateObject("Player");
        player = &p.AddComponent<game::Player>();
        // Spawned last, so the managers wake with their lists and the guidance line already filled
        // in.
        for (auto* o : {&line, &managers, &p}) w.Spawn(*o);
    }
    // Reads the full level list, so it also works for a level that is absent from the instance
    // list.
    game::Level* LevelOf(int i) const { return manager->levels[i]->Get<game::Level>(); }

    // These objects belong to the world passed to the constructor, so that world has to outlive
    // the roster.
    engine::LineRenderer* lineRenderer;
    game::TargetingLineRenderer* guidance;
    game::GameManager* gameManager;
    LevelManager* manager;
    game::Player* player;
};

TEST(GameManagerTest, SetsUpTheProcessOnCreation) {
    testkit::TestWorld t;
    Roster r(t, 2, 2);
    // No frame has been run: building and spawning the manager is enough for all three effects.
    EXPECT_EQ(game::GameManager::instance, r.gameManager);
    EXPECT_EQ(engine::PublisherServices::initializeCount(), 1);
    EXPECT_EQ(t.world.time().targetFrameRate, 70);
}

TEST(StartUpTest, FirstLaunchCreatesTheCurrentLevelAndPointsTheLineAtTheFirstSand) {
    testkit::TestWorld t;
    t.BuildGame();
    t.Frames(1);
    EXPECT_TRUE(t.prefs.HasKey("CurrentLevel"));
    EXPECT_EQ(t.prefs.GetInt("CurrentLevel", -1), 0);
    EXPECT_EQ(LevelManager::CurrentLevel(), 0);
    // The stored level is there after the first frame, but the line is examined two frames later,
    // when its origin and target have been set.
    t.Frames(2);
    game::TargetingLineRenderer* line = game::GameManager::line();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->sceneObject().active());
    EXPECT_EQ(line->origin.get(), &game::Player::instance->transform());
    ASSERT_NE(line->target.get(), nullptr);
    EXPECT_EQ(line->target.get(), LevelManager::LevelAt(0)->sandStartPoint.get());
}

TEST(StartUpTest, EveryLaunchResetsTheStoredCurrentLevel) {
    testkit::TestWorld t;
    // Planted before the game is built, so the start-up has an old value to overwrite.
    t.prefs.SetInt("CurrentLevel", 5);
    t.BuildGame();
    t.Frames(1);
    EXPECT_EQ(t.prefs.GetInt("CurrentLevel"), 0);
}

TEST(StartUpTest, OnceSuckSandIsDoneTheLineStaysAsTheSceneHasIt) {
    testkit::TestWorld t;
    // Has to be stored before BuildGame, since the start-up decides by it whether to aim the line.
    t.prefs.SetInt("TutorialSuckSand", 1);
    t.BuildGame();
    t.Seconds(1.0);
    game::TargetingLineRenderer* line = game::GameManager::line();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->sceneObject().activeOwn());
    EXPECT_FALSE(line->target);
}

TEST(StartUpTest, TheOpeningLiftsTheCoverAfterTwoSeconds) {
    testkit::TestWorld t;
    t.BuildGame();
    game::UIManager* ui = game::UIManager::instance;
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->fadeWindow->isShown()) << "covered at start";
    t.Frames(1);
    for (game::Window* w : std::initializer_list<game::Window*>{ui->scoreWindow.get(), ui->normalCurrencyCounter.get(),
                                                                ui->gemCurrencyCounter.get(), ui->gameplayWindow.get()}) {
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->isShown()) << w->name();
        EXPECT_TRUE(w->ieHide) << w->name() << " was hidden on the first frame";
    }
    EXPECT_TRUE(ui->fadeWindow->isShown());
    // One frame plus 1.9 s stays just under the two-second mark; the 0.15 s further down carries
    // the clock past it.
    t.Seconds(1.9);
    EXPECT_TRUE(ui->fadeWindow->isShown()) << "still covered before two seconds";
    EXPECT_FALSE(ui->gameplayWindow->isShown());
    t.Seconds(0.15);
    EXPECT_FALSE(ui->fadeWindow->isShown());
    for (game::Window* w : std::initializer_list<game::Window*>{ui->normalCurrencyCounter.get(),
                                                                ui->gemCurrencyCounter.get(), ui->gameplayWindow.get()})
        EXPECT_TRUE(w->isShown()) << w->name();
    // The score window was hidden along with the others but does not come back with them.
    EXPECT_FALSE(ui->scoreWindow->isShown());
    auto* canvas = ui->Get<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->camera.get(), engine::Camera::main(t.world));
}

TEST(LevelManagerTest, SetterClampsFromAboveOnlyAndSkipsIndicesThatNameNoInstance) {
    struct Case {
        int levels, instances, value, expected;
        bool initRuns;
    };
    // Three levels have indices 0 to 2, so 7 becomes 3, a value that names no level. -2 passes
    // through unchanged. In the rows with a shorter instance list the value is kept as given, but
    // there is nothing to initialise.
    const Case cases[] = {
        {3, 3, 7, 3, false},                         // clamped to one past the last level: nothing to set up
        {3, 3, 1, 1, true},  {3, 3, -2, -2, false},  // no lower clamp
        {3, 1, 2, 2, false},                         // a shorter instance list
        {3, 0, 1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.levels << " levels, " << c.instances << " instances, set " << c.value);
        testkit::TestWorld t;
        Roster r(t, c.levels, c.instances);
        t.Frames(1);
        // The origin serves as a marker: initialising a level sets it again, so after the setter a
        // non-null origin means that the initialisation ran. The frame before this lets start-up
        // finish, so that it cannot set the origin later.
        r.guidance->origin = nullptr;
        LevelManager::SetCurrentLevel(c.value);
        EXPECT_EQ(LevelManager::CurrentLevel(), c.expected);
        EXPECT_EQ(r.guidance->origin.get() != nullptr, c.initRuns);
    }
}

TEST(LevelManagerTest, WithoutAManagerTheSetterClampsToTenThousand) {
    // No roster is built here, so each static call below has to cope with a missing manager.
    testkit::TestWorld t;
    LevelManager::SetCurrentLevel(123456);
    EXPECT_EQ(LevelManager::CurrentLevel(), 10000);
    EXPECT_EQ(LevelManager::noLevels(), 0);
    EXPECT_EQ(LevelManager::GetLevel(0), nullptr);
    EXPECT_EQ(LevelManager::CurrentActiveLevel(), nullptr);
    // Taken before the loads, so that any clone would show up as a higher count.
    const std::size_t objects = t.world.objectCount();
    LevelManager::LoadLevelInstantly(1);
    LevelManager::LoadCurrentLevel();
    LevelManager::ActivateCorrectLevels(0.5f);
    t.Frames(1);
    // With no roster to load from, the loads leave everything as it was.
    EXPECT_EQ(t.world.objectCount(), objects) << "nothing cloned";
    EXPECT_EQ(LevelManager::currentLevelInstance(), nullptr);
    EXPECT_EQ(LevelManager::CurrentLevel(), 10000);
    EXPECT_FALSE(t.prefs.HasKey("CurrentLevel")) << "the setter and the loads store nothing";
}

TEST(LevelManagerTest, AStoredSevenWithThreeLevelsReadsThreeAndLoadsEntryZero) {
    testkit::TestWorld t;
    t.prefs.SetInt("CurrentLevel", 7);
    Roster r(t, 3, 3);
    // What the manager's first frame does; the start routine's reset may come before or after it.
    LevelManager::SetCurrentLevel(game::SaveManager::LoadCurrentLevel());
    EXPECT_EQ(LevelManager::CurrentLevel(), 3);
    // The current level is 3 and the roster has 3 entries; the index wraps, 3 mod 3 = 0, so entry
    // 0 is cloned.
    LevelManager::LoadCurrentLevelInstantly();
    game::Level* clone = LevelManager::currentLevelInstance();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->levelIndex, 0);
    EXPECT_NE(&clone->sceneObject(), &r.LevelOf(0)->sceneObject()) << "a fresh clone";
    // The clone hangs under the manager, not under the roster's own level.
    EXPECT_EQ(clone->transform().parent(), &r.manager->transform());
    EXPECT_EQ(clone->transform().worldPosition(), glm::vec3(0.0f));
}

TEST(LevelManagerTest, GetLevelAnswersNoneOutsideTheInstances) {
    testkit::TestWorld t;
    Roster r(t, 3, 3);
    EXPECT_EQ(LevelManager::noLevels(), 3);
    // 3 is a legal current level but not a legal index, so callers passing the current level here
    // must expect null.
    EXPECT_EQ(LevelManager::GetLevel(3), nullptr);
    EXPECT_EQ(LevelManager::GetLevel(-1), nullptr);
    EXPECT_EQ(LevelManager::GetLevel(2), r.LevelOf(2));
}

TEST(LevelManagerTest, LoadOperationsGivenANegativeIndexDoNothing) {
    testkit::TestWorld t;
    Roster r(t, 3, 3);
    std::size_t before = t.world.objectCount();
    // In C++ -1 % 3 is -1, so wrapping would not turn a negative index into a usable one. Such
    // requests have to leave the world untouched.
    LevelManager::LoadLevelInstantly(-1);
    LevelManager::LoadLevelInstantlyAndPlacePlayer(-4);
    EXPECT_EQ(t.world.objectCount(), before);
    EXPECT_EQ(LevelManager::currentLevelInstance(), nullptr);
    LevelManager::LoadLevelInstantly(4);  // 4 mod 3 = 1
    ASSERT_NE(LevelManager::currentLevelInstance(), nullptr);
    EXPECT_EQ(LevelManager::currentLevelInstance()->levelIndex, 1);
}

TEST(LevelManagerTest, LoadLevelClonesAndPlacesThePlayerWhileTheScreenIsCovered) {
    testkit::TestWorld t;
    t.BuildGame();
    // The opening cover lifts after two seconds. Waiting past it makes sure that the fade seen
    // below belongs to LoadLevel.
    t.Seconds(2.5);
    game::FadeWindow* fade = game::UIManager::m_fadeWindow();
    ASSERT_FALSE(fade->isShown());
    LevelManager::LoadLevel(1);
    EXPECT_TRUE(fade->isShown());
    EXPECT_EQ(LevelManager::currentLevelInstance(), nullptr) << "nothing happens before the middle of the fade";
    // The clone appears partway through the fade, so the test steps until it exists, for at most
    // 200 frames.
    ASSERT_TRUE(t.FramesUntil([] { return LevelManager::currentLevelInstance() != nullptr; }, 200));
    // The load started at about 2.5 s, and the swap may not come before half the fade has passed.
    EXPECT_GE(t.world.time().time, 2.5 + fade->fadeTime * 0.5);
    game::Level* loaded = LevelManager::currentLevelInstance();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->levelIndex, 1);
    EXPECT_TRUE(fade->isShown()) << "still covered when the level is placed";
    // Taken from the clone's own start marker, since the player has to stand in the loaded copy.
    glm::vec3 start = loaded->playerStartPosition->worldPosition();
    EXPECT_EQ(game::Player::instance->transform().worldPosition(), start);
    // Half of the fade is already over, so another full fade time is more than enough to uncover
    // the screen.
    t.Seconds(fade->fadeTime);
    EXPECT_FALSE(fade->isShown());
}

TEST(LevelManagerTest, InitializeAllLevelsActivatesTheStoredLevelAndPlacesThePlayer) {
    testkit::TestWorld t;
    Roster r(t, 3, 3);
    // No frame is run in this test, so the start routine cannot reset the stored 2 to 0 before
    // CreateAllLevels reads it.
    t.prefs.SetInt("CurrentLevel", 2);
    LevelManager::CreateAllLevels();
    EXPECT_TRUE(r.LevelOf(2)->sceneObject().activeOwn());
    EXPECT_FALSE(r.LevelOf(1)->sceneObject().activeOwn());
    EXPECT_EQ(r.player->transform().worldPosition(), r.LevelOf(2)->playerStartPosition->worldPosition());
    EXPECT_EQ(r.guidance->origin.get(), &r.player->transform());
}

TEST(LevelManagerTest, ActivateCorrectLevelsSwitchesOnTheTwoNeighboursOfAFractionalPosition) {
    struct Case {
        float x;
        bool active[3];
    };
    // A fractional position switches on the levels on both sides of it: 1.5 gives 1 and 2, and
    // 0.25 gives 0 and 1. For 2.5 the upper one would be 3, which is missing, so just level 2
    // comes on. Level 0 is true in every row because the roster starts with it on and the call
    // switches nothing off.
    const Case cases[] = {
        {2.0f, {true, false, false}},   // whole: nothing
        {-0.5f, {true, false, false}},  // below the first level
        {1.5f, {true, true, true}},    {0.25f, {true, true, false}},
        {2.5f, {true, false, true}},  // the level above does not exist
        {3.5f, {true, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        testkit::TestWorld t;
        Roster r(t, 3, 3);
        LevelManager::ActivateCorrectLevels(c.x);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(r.LevelOf(i)->sceneObject().activeOwn(), c.active[i]) << "level " << i;
    }
}

TEST(LevelTest, CompleteLevelUsesTheManagersCurrentLevel) {
    testkit::TestWorld t;
    Roster r(t, 3, 3);
    // The current level is 1 while the call goes to level 0, so the keys for 1 and 2 show that the
    // level's own index is not used.
    LevelManager::SetCurrentLevel(1);
    r.LevelOf(0)->CompleteLevel();
    EXPECT_EQ(t.prefs.GetInt("IsLevel1Completed"), 1);
    EXPECT_EQ(t.prefs.GetInt("IsLevel2Unlocked"), 1);
    r.LevelOf(2)->OpenNextAreaImmediatly();
    // 3 is one past the last index of this roster, the highest value the setter lets through.
    EXPECT_EQ(t.prefs.GetInt("CurrentLevel"), 3);
}

TEST(TargetingLineTest, TheLineIsCutToWholeUnitsAndPointsAtTheTarget) {
    struct Case {
        glm::vec3 target;
        float expectedLength;
    };
    const glm::vec3 offset(0.0f, 0.5f, 0.0f);
    // Lengths are cut down, not rounded: 7.6 gives 7 and 0.4 gives 0. The length is taken along
    // the slanted line, so (3, 4) gives 5, and (-4.2, 4.2), about 5.94 long, also gives 5.
    const Case cases[] = {
        {{0.0f, 0.0f, 7.6f}, 7.0f}, {{0.4f, 0.0f, 0.0f}, 0.0f},  {{0.0f, 0.0f, 3.0f}, 3.0f},
        {{3.0f, 0.0f, 4.0f}, 5.0f}, {{-4.2f, 0.0f, 4.2f}, 5.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.x << "," << c.target.z);
        // An origin away from zero shows that the length is measured from it and not from the
        // world's centre.
        glm::vec3 origin(1.0f, 0.0f, 1.0f);
        glm::vec3 end = game::TargetingLineRenderer::EndPoint(origin, origin + c.target, offset);
        // The end point includes the offset, which has to come off before length and direction are
        // compared.
        glm::vec3 d = end - offset - origin;
        EXPECT_NEAR(glm::length(d), c.expectedLength, 1e-5f);
        // A line of zero length has no direction, and normalising it would divide by zero.
        if (c.expectedLength > 0.0f) {
            EXPECT_NEAR(glm::dot(glm::normalize(d), glm::normalize(c.target)), 1.0f, 1e-5f);
        }
    }
}

TEST(TargetingLineTest, AnAuthoredPolylineBecomesTwoPointsAndFollowsItsEnds) {
    testkit::TestWorld t;
    Roster r(t, 1, 1);
    // Five points stand in for a line drawn by hand in the scene; the first frame cuts it to two,
    // even with no origin or target set.
    r.lineRenderer->SetPointCount(5);
    r.guidance->offset = {0.0f, 1.0f, 0.0f};
    engine::SceneObject& from = t.world.CreateObject("From");
    engine::SceneObject& to = t.world.CreateObject("To");
    from.transform().SetWorldPosition({0, 0, 0});
    to.transform().SetWorldPosition({0, 0, 7.6f});
    t.Frames(1);
    EXPECT_EQ(r.lineRenderer->pointCount(), 2);
    r.guidance->SetOrigin(&from.transform());
    r.guidance->SetTarget(&to.transform());
    t.Frames(1);
    // The offset of 1 in y lifts the start above the origin, and the 7.6 between the two objects
    // is cut to 7.
    EXPECT_EQ(r.lineRenderer->point(0), glm::vec3(0, 1, 0));
    EXPECT_NEAR(r.lineRenderer->point(1).z, 7.0f, 1e-5f);
    // Only the target unset: point 0 follows the origin, point 1 stays.
    r.guidance->target = nullptr;
    from.transform().SetWorldPosition({2, 0, 0});
    t.Frames(1);
    EXPECT_EQ(r.lineRenderer->point(0), glm::vec3(2, 1, 0));
    EXPECT_NEAR(r.lineRenderer->point(1).z, 7.0f, 1e-5f);
    // Origin unset: both points keep their last positions.
    r.guidance->origin = nullptr;
    from.transform().SetWorldPosition({9, 0, 0});
    t.Frames(1);
    EXPECT_EQ(r.lineRenderer->point(0), glm::vec3(2, 1, 0));
}

}  // namespace
