/*
 * Drives a gem through touch, wait, flight and collection in a small hand-built world, and checks
 * the stored gem balance, the pickup sound, the flight to the counter and the speeds on the way.
 * The fixture builds the gem but does not spawn it, so a test can still change it before SpawnGem.
 * Some tests start the flight by moving a body into reach, which includes the wait, while others
 * call StartFollow and skip it. Time passes only through t.Frame and t.Seconds, so positions set
 * between those calls are what the next frame sees.
 */
#include "game/economy/SmoothMoveToTarget.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Body.hpp"
#include "game/economy/CurrencyCounter.hpp"
#include "game/feedback/AudioManager.hpp"
#include "game/feedback/AudioPool.hpp"
#include "game/feedback/FlyingGems.hpp"
#include "game/ui/UIManager.hpp"
#include "tests/testkit/TestKit.hpp"

using game::SmoothMoveToTarget;

namespace {

constexpr float kStep = 0.02f;
const glm::vec3 kGemAt{0.0f, 0.5f, 30.0f};

// A gem, a collector body that can be walked onto it, the gem counter and a sound manager whose
// one-shot players each keep the one sound they were given.
class GemTest : public ::testing::Test {
protected:
    // The parts are wired before their root objects are spawned: the counter gets its label and
    // currency first, the audio manager its clip and pool. The gem is the exception and stays
    // unspawned until SpawnGem. The closing frame lets what was spawned run once before the test
    // body begins.
    GemTest() {
        engine::SceneObject& ui = t.world.CreateObject("UI");
        auto& manager = ui.AddComponent<game::UIManager>();
        engine::SceneObject& counterObject = t.world.CreateObject("GemCurrencyCounter", &ui);
        auto& counter = counterObject.AddComponent<game::CurrencyCounter>();
        counter.myCurrrency = game::Currency::Premium;
        counter.txtCurrency = &t.world.CreateObject("Label", &counterObject).AddComponent<engine::Text>();
        manager.gemCurrencyCounter = &counter;
        t.world.Spawn(ui);

        engine::SceneObject& audio = t.world.CreateObject("Audio");
        auto& sounds = audio.AddComponent<game::AudioManager>();
        const auto pickup = engine::MakeAudioClip("GemPickup", std::vector<float>(20000, 0.25f), 1000);
        sounds.audioClips = {pickup};
        engine::SceneObject& poolObject = t.world.CreateObject("AudioPool", &audio);
        pool = &poolObject.AddComponent<game::AudioPool>();
        // Each player is made switched off. SoundsPlaying counts the switched-on ones, so idle
        // players waiting in the pool do not show up as sounds.
        pool->audioPrefab = engine::MakePrefab("AudioPlayer", [](engine::World& w) -> engine::SceneObject& {
            engine::SceneObject& o = w.CreateObject("AudioPlayer");
            o.AddComponent<engine::AudioSource>();
            o.AddComponent<game::AudioPooledObject>();
            o.SwitchOn(false);
            return o;
        });
        sounds.audioPool = pool;
        t.world.Spawn(audio);

        engine::SceneObject& gemObject = t.world.CreateObject("Gem");
        gemObject.transform().SetWorldPosition(kGemAt);
        gemObject.AddComponent<engine::SphereCollider>(0.5f).isTrigger = true;
        gem = &gemObject.AddComponent<SmoothMoveToTarget>();

        collector = &MakeBody("GemCollector");
        t.Frame(kStep);
    }
    // A new body starts at z = -30, 60 units from the gem at z = 30 and far outside its reach, so
    // spawning it cannot touch the gem by accident. The name doubles as the tag, and the tag is
    // what makes a body a collector.
    engine::SceneObject& MakeBody(const char* tag) {
        engine::SceneObject& o = t.world.CreateObject(tag);
        o.SetTag(tag);
        o.transform().SetWorldPosition({0.0f, 0.5f, -30.0f});
        o.AddComponent<engine::SphereCollider>(1.5f).isTrigger = true;
        o.AddComponent<engine::Body>().kinematic = true;
        t.world.Spawn(o);
        return o;
    }
    void SpawnGem() { t.world.Spawn(gem->sceneObject()); }
    // The collector stands 1.8 units beside the gem, inside its reach.
    void Touch(engine::SceneObject& body) { body.transform().SetWorldPosition(kGemAt + glm::vec3(1.8f, 0.0f, 0.0f)); }
    // The default of -1 tells a missing balance from a stored zero. Comparing with before + 1
    // needs the key to exist already: from a missing key the first gem would store 1, while before
    // + 1 would give 0.
    int Gems() const { return t.prefs.GetInt("PremiumCurrency", -1); }
    std::size_t SoundsPlaying() const {
        std::size_t n = 0;
        for (const auto& player : pool->pool)
            if (player && player->sceneObject().activeOwn()) ++n;
        return n;
    }
    // Frames until the gem is collected; answers whether it was within maxFrames.
    bool RunUntilCollected(int maxFrames = 200) {
        for (int i = 0; i < maxFrames; ++i) {
            if (!gem->sceneObject().activeOwn()) return true;
            t.Frame(kStep);
        }
        return !gem->sceneObject().activeOwn();
    }

    testkit::TestWorld t;
    game::AudioPool* pool = nullptr;
    SmoothMoveToTarget* gem = nullptr;
    engine::SceneObject* collector = nullptr;
};

// The lower-case "gemcollector" shows that the tag comparison respects case. Half a second is five
// times the tenth a real collector has to wait, so a flight that was going to start would have
// started. Each body is destroyed, with a frame to let it go, before the next one steps in.
TEST_F(GemTest, OnlyACollectorMovesTheGem) {
    SpawnGem();
    for (const char* tag : {"Player", "Untagged", "gemcollector"}) {
        engine::SceneObject& other = MakeBody(tag);
        Touch(other);
        t.Seconds(0.5);
        EXPECT_FALSE(gem->isFollowingTarget) << tag;
        EXPECT_EQ(gem->transform().worldPosition(), kGemAt) << tag;
        t.world.Destroy(other);
        t.Frame(kStep);
    }
}

TEST_F(GemTest, ATouchedGemWaitsATenthThenFliesInAndAddsOneGemWithOneSound) {
    SpawnGem();
    t.Frame(kStep);
    const int before = Gems();
    Touch(*collector);
    // Three frames of 0.02 s add up to 0.06 s at most since the touch, short of the 0.1 s wait.
    // The further 0.1 s below takes it past that point.
    t.Frame(kStep);  // the touch
    t.Frame(kStep);
    t.Frame(kStep);
    EXPECT_FALSE(gem->isFollowingTarget) << "still waiting";
    EXPECT_EQ(gem->transform().worldPosition(), kGemAt);
    t.Seconds(0.1);
    ASSERT_TRUE(gem->isFollowingTarget);
    EXPECT_EQ(gem->target.get(), &collector->transform());
    // The distance is taken when the flight starts, and the gem has not moved while waiting, so it
    // is still the 1.8 units of the touch.
    EXPECT_NEAR(gem->totalDistance, 1.8f, 1e-4f);
    ASSERT_TRUE(RunUntilCollected());
    EXPECT_FALSE(gem->isFollowingTarget);
    EXPECT_EQ(Gems(), before + 1);
    EXPECT_EQ(SoundsPlaying(), 1u);
    // The bound is looser than the 0.2 units at which a gem is collected, because the random
    // wobble can put the aim point a little off the collector.
    EXPECT_LT(glm::distance(gem->transform().worldPosition(), collector->transform().worldPosition()), 0.5f);
    t.Seconds(0.5);
    EXPECT_EQ(Gems(), before + 1) << "collected once";
    EXPECT_FALSE(gem->sceneObject().activeOwn()) << "switched off, nothing brings it back";
    EXPECT_TRUE(gem->IsAlive()) << "switched off, not destroyed";
}

TEST_F(GemTest, ACollectedGemFliesUpToTheCounterWhichPulsesAsItLands) {
    engine::SceneObject& holder = t.world.CreateObject("FlyingGems");
    auto& flights = holder.AddComponent<game::FlyingGems>();
    engine::SceneObject& picture = t.world.CreateObject("FlyingGem", &holder);
    // A single picture is enough for one flight. The holder is spawned after the list is filled.
    flights.pictures.emplace_back(&picture.AddComponent<engine::UiRect>());
    t.world.Spawn(holder);
    game::CurrencyCounter* counter = game::UIManager::instance->gemCurrencyCounter.get();
    SpawnGem();
    t.Seconds(1.5);  // the counter's first showing of the balance has settled
    ASSERT_FALSE(counter->isPulsing());
    // The balance rises at the moment of collection and the counter pulses only when the picture
    // lands, so the two are checked on either side of flightSeconds. The extra 0.05 s carries the
    // flight past its end.
    const int before = Gems();
    Touch(*collector);
    ASSERT_TRUE(RunUntilCollected());
    EXPECT_EQ(Gems(), before + 1) << "counted at once";
    EXPECT_EQ(flights.launched(), 1) << "one gem, one flight";
    EXPECT_EQ(flights.inFlight(), 1);
    EXPECT_FALSE(counter->isPulsing()) << "the counter waits for the gem";
    t.Seconds(flights.flightSeconds + 0.05);
    EXPECT_EQ(flights.landedOnCounter(), 1);
    EXPECT_TRUE(counter->isPulsing());
    EXPECT_EQ(flights.launched(), 1);
}

TEST_F(GemTest, TheFlightStartsAtFortyPercentOfTopSpeedAndClosesInFaster) {
    SpawnGem();
    gem->StartFollow(collector->transform());  // far away: 60 units
    t.Frame(kStep);
    EXPECT_NEAR(gem->currentSpeed, 10.0f, 0.05f);
    // The flight began 60 units out, which fixes the scale for the speed. At about 2 units left, a
    // straight rise from 10 to 25 would give 10 + 15 x (1 - 2/60) = 24.5, just over the bound of
    // 24.
    collector->transform().SetWorldPosition(kGemAt + glm::vec3(0.0f, 0.0f, -2.0f));
    t.Frame(kStep);
    EXPECT_GT(gem->currentSpeed, 24.0f) << "close in: near top speed";
    EXPECT_LE(gem->currentSpeed, 25.0f);
}

TEST_F(GemTest, ACollectorRunningAwayKeepsTheGemAtTheFloorSpeed) {
    SpawnGem();
    gem->StartFollow(collector->transform());
    for (int i = 0; i < 20; ++i) {
        // The collector gains 5 units a frame while the gem covers 10 x 0.02 = 0.2. Already on the
        // first frame the distance is 65, more than the 60 the flight started with, so without a
        // floor the speed would drop below 10.
        collector->transform().SetWorldPosition(collector->transform().worldPosition() + glm::vec3(0.0f, 0.0f, -5.0f));
        const glm::vec3 before = gem->transform().worldPosition();
        t.Frame(kStep);
        EXPECT_FLOAT_EQ(gem->currentSpeed, 10.0f) << "frame " << i;
        EXPECT_NEAR(glm::distance(before, gem->transform().worldPosition()), 10.0f * kStep, 1e-4f) << "frame " << i;
    }
    EXPECT_TRUE(gem->isFollowingTarget);
}

TEST_F(GemTest, TheGemIsCollectedOnlyOnceCloserThanAFifthOfAUnit) {
    struct Case {
        float distance;
        bool collected;
    };
    // Without the wobble the aim point is the collector itself; a frame moves the gem at most
    // 25 x 0.02 = 0.5 units, so the first frame decides on the starting distance alone.
    const Case cases[] = {{0.25f, false}, {0.19f, true}};
    // One gem serves both cases, so the one that is not collected has to come first: collecting
    // switches the gem off. The 0.25 case also pins the order within a frame. Even at the floor
    // speed the gem moves 0.2 and ends 0.05 away, so a check made after the move would collect it.
    SpawnGem();
    gem->_randomPosRange = 0.0f;
    for (const Case& c : cases) {
        gem->transform().SetWorldPosition(kGemAt);
        collector->transform().SetWorldPosition(kGemAt + glm::vec3(c.distance, 0.0f, 0.0f));
        gem->StartFollow(collector->transform());
        t.Frame(kStep);
        EXPECT_EQ(!gem->sceneObject().activeOwn(), c.collected) << c.distance;
        EXPECT_EQ(gem->isFollowingTarget, !c.collected) << c.distance;
    }
}

TEST_F(GemTest, ARotatedGemStillFliesToItsCollector) {
    // A quarter turn about y reveals a step taken in the gem's own axes: the pull along -z would
    // come out sideways along x and the distance would grow instead of shrink. The collector is 3
    // units off, beyond the 2.0 reach, so it is StartFollow that sets the gem going.
    gem->transform().SetWorldRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    SpawnGem();
    collector->transform().SetWorldPosition(kGemAt + glm::vec3(0.0f, 0.0f, -3.0f));
    gem->StartFollow(collector->transform());
    const float start = glm::distance(gem->transform().worldPosition(), collector->transform().worldPosition());
    t.Frame(kStep);
    EXPECT_LT(glm::distance(gem->transform().worldPosition(), collector->transform().worldPosition()), start);
    EXPECT_TRUE(RunUntilCollected());
}

TEST_F(GemTest, AGemWhoseCollectorIsGoneRestsAndCanBeTouchedAgain) {
    SpawnGem();
    engine::SceneObject& shortLived = MakeBody("GemCollector");
    shortLived.transform().SetWorldPosition(kGemAt + glm::vec3(0.0f, 0.0f, -20.0f));
    gem->StartFollow(shortLived.transform());
    t.Frame(kStep);
    t.world.Destroy(shortLived);
    // Two frames leave time for the body to go and for the gem to notice that its target is empty.
    // After that the position must hold still, and a fresh touch must work as it did the first
    // time.
    t.Frame(kStep);
    t.Frame(kStep);
    EXPECT_FALSE(gem->isFollowingTarget);
    const glm::vec3 rest = gem->transform().worldPosition();
    t.Frame(kStep);
    EXPECT_EQ(gem->transform().worldPosition(), rest);
    collector->transform().SetWorldPosition(rest + glm::vec3(1.8f, 0.0f, 0.0f));
    EXPECT_TRUE(RunUntilCollected());
}

TEST_F(GemTest, TheUnusedArrivalEndingRemovesTheGemAfterAQuarterSecond) {
    SpawnGem();
    gem->StartFollow(collector->transform());
    gem->TargetArrived();
    EXPECT_FALSE(gem->isFollowingTarget);
    // The Ref turns empty when the object is destroyed, so it can be asked afterwards, whereas the
    // plain gem pointer must not be used any more. The checks at 0.2 s and 0.3 s bracket the
    // quarter second. Ordinary collection differs in that it switches the object off and keeps it.
    engine::Ref<engine::SceneObject> object = &gem->sceneObject();
    t.Seconds(0.2);
    EXPECT_TRUE(object);
    t.Seconds(0.1);
    EXPECT_FALSE(object);
}

}  // namespace
