/*
 * Exercises a gate that the player pays open: it arms when spawned, takes one charge per interval
 * while the player stands in it, and completes when nothing is left to pay. The tests set prices
 * and stored values first, then spawn the kit, let the player enter and compare the pref store,
 * the sign, the blocker and the wall tick by tick. Balance and remaining price live in that store,
 * so a price written before the spawn stands for an earlier run. Later tests add a feedback rig,
 * or take away the gate's level or wall.
 */
#include "game/flow/NextLevelSection.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Haptics.hpp"
#include "engine/prefs/MemoryPrefStore.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/feedback/AudioManager.hpp"
#include "game/feedback/AudioPool.hpp"
#include "game/feedback/FlyingGems.hpp"
#include "game/feedback/HapticsManager.hpp"
#include "game/feedback/OpeningBurst.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "game/save/SaveManager.hpp"
#include "tests/game/gate/GateKit.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

using gate_test::GateKit;
using gate_test::kTick;

const char* const kGems = "PremiumCurrency";
// The key ends in the index of the kit's level, 2, so it matches only while the kit keeps that
// index.
const char* const kPrice = "NextLevelPriceOnLevel2";

class GateTest : public ::testing::Test {
protected:
    // The default of -1 tells a balance that was never stored from a stored 0. Stay still gets a
    // difference of 0 as long as nothing is written.
    int Gems() const { return t.prefs.GetInt(kGems, -1); }
    // Ticks of one charge interval while the player stays; the gems each tick took.
    std::vector<int> Stay(int ticks) {
        std::vector<int> taken;
        for (int i = 0; i < ticks; ++i) {
            // Read afresh before each frame, so a test may change the balance between two stays
            // without upsetting the count.
            const int before = Gems();
            t.Frame(kTick);
            taken.push_back(before - Gems());
        }
        return taken;
    }

    testkit::TestWorld t;
    // The kit keeps a reference to t.world, so t is declared first: members are built in this
    // order and destroyed in reverse.
    GateKit k{t.world};
};

// One world at a time: the cases of a table each build their own, one after the other.
struct GateRig {
    testkit::TestWorld t;
    GateKit k{t.world};
};

TEST(GateChargeTest, ChargesGrowTenfoldEveryTenAndNeverExceedTheBalanceOrThePrice) {
    struct Case {
        int charge, balance, remaining, expected;
    };
    // Before the caps, a charge is ten to the power of charge / 10 in whole numbers: 9 gives 1, 10
    // gives 10, 45 gives 10000. The result is the smallest of that, the balance and the remaining
    // price. Charge 120 would be ten to the 12th, more than a 32-bit int holds, and must still
    // come out as the 7 gems in the balance; an empty balance gives 0, not 1.
    const Case cases[] = {
        {0, 1000, 35, 1},     {9, 1000, 35, 1}, {10, 1000, 25, 10}, {19, 1000, 900, 10},
        {20, 1000, 900, 100}, {12, 1000, 5, 5}, {11, 5, 475, 5},    {45, 2000000, 2000000, 10000},
        {120, 7, 900, 7},     {0, 0, 10, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::NextLevelSection::ChargeAt(c.charge, c.balance, c.remaining), c.expected)
            << "charge " << c.charge << ", balance " << c.balance << ", remaining " << c.remaining;
}

TEST(GateStayTest, StayingPaysInGrowingChargesUntilThePriceOrTheBalanceRunsOut) {
    struct Case {
        int price, balance;
        std::vector<int> charges;  // one per tick of the stay, then nothing
        int balanceAfter, remainderAfter;
        bool complete;
    };
    // Charges 0 to 9 take one gem each, so every longer stay begins with these ten.
    const std::vector<int> tenOnes(10, 1);
    auto then = [&](std::vector<int> tail) {
        std::vector<int> all = tenOnes;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    // In the first case ten ones leave 25 of the 35 due, which go as 10, 10 and 5. In the second
    // they leave 15 of the 25 gems, which go as 10 and 5, and 475 of the price stays due.
    const Case cases[] = {
        // The 13th charge is capped by the price: paid after 1.3 s of stay.
        {35, 1000, then({10, 10, 5}), 965, 0, true},
        // The 12th is capped by the balance; the stay then ends.
        {500, 25, then({10, 5}), 0, 475, false},
        {3, 100, {1, 1, 1}, 97, 0, true},
    };
    for (const Case& c : cases) {
        // A new rig for each case, so no stored price, balance or level carries over from the one
        // before.
        auto rig = std::make_unique<GateRig>();
        testkit::TestWorld& world = rig->t;
        GateKit& gate = rig->k;
        gate.gate->defaultPricePerLevel = c.price;
        world.prefs.SetInt(kGems, c.balance);
        gate.Spawn();
        // The kit's two entering frames only start and arm the charging, so the first frame of the
        // loop makes the first charge and taken lines up with the expected charges.
        gate.Enter(world);
        std::vector<int> taken;
        // Five ticks more than there are charges, to see that the gate stops by itself.
        for (std::size_t i = 0; i < c.charges.size() + 5; ++i) {
            const int before = world.prefs.GetInt(kGems);
            world.Frame(kTick);
            taken.push_back(before - world.prefs.GetInt(kGems));
            // True after the last charge but one: with 13 charges that is i = 11, when 5 gems are
            // still due.
            if (i + 1 == c.charges.size() - 1) {
                EXPECT_FALSE(gate.gate->isComplete()) << "price " << c.price << ": not before the last charge";
            }
        }
        std::vector<int> expected = c.charges;
        // Pads the expected list with five zeros for the extra ticks.
        expected.resize(c.charges.size() + 5, 0);
        EXPECT_EQ(taken, expected) << "price " << c.price;
        EXPECT_EQ(world.prefs.GetInt(kGems), c.balanceAfter) << "price " << c.price;
        EXPECT_EQ(world.prefs.GetInt(kPrice, -1), c.remainderAfter) << "price " << c.price;
        EXPECT_EQ(gate.amount->text, std::to_string(c.remainderAfter)) << "price " << c.price;
        EXPECT_EQ(gate.gate->isComplete(), c.complete) << "price " << c.price;
    }
}

TEST_F(GateTest, EveryChargeIsSavedAtOnceAndShownOnTheSign) {
    t.prefs.SetInt(kGems, 1000);
    k.Spawn();
    EXPECT_EQ(t.prefs.GetInt(kPrice, -1), 35) << "arming stores the price";
    EXPECT_EQ(k.amount->text, "35");
    k.Enter(t);
    for (int i = 1; i <= 12; ++i) {
        t.Frame(kTick);
        // Ten charges of one bring 35 down to 25, then each takes ten: charge 11 leaves 15 and
        // charge 12 leaves 5.
        const int remaining = i <= 10 ? 35 - i : 25 - 10 * (i - 10);
        EXPECT_EQ(t.prefs.GetInt(kPrice), remaining) << "charge " << i;
        EXPECT_EQ(k.amount->text, std::to_string(remaining)) << "charge " << i;
    }
}

TEST_F(GateTest, ALongFrameMakesOneChargePerIntervalAndKeepsTheRest) {
    t.prefs.SetInt(kGems, 1000);
    k.Spawn();
    k.Enter(t);
    // 0.35 s holds three intervals of 0.1 s, and the 0.05 s left over counts towards the next one.
    t.Frame(0.35f);
    EXPECT_EQ(Gems(), 997) << "three charges in one frame";
    t.Frame(0.04f);
    EXPECT_EQ(Gems(), 997) << "0.05 s was kept: 0.09 s is not yet an interval";
    // 0.09 s and 0.02 s make 0.11 s, which completes one more interval.
    t.Frame(0.02f);
    EXPECT_EQ(Gems(), 996);
}

// Counts the writes of each key, so a test sees every save the gate makes.
class CountingStore final : public engine::PrefStore {
public:
    void SetInt(const std::string& key, int value) override {
        // Counts a write even if the value stays the same, and the test's own writes as well, so
        // expectations have to start from those.
        ++writes[key];
        store.SetInt(key, value);
    }
    // Passed on uncounted: the values whose writes are checked, balance, price and current level,
    // are all ints.
    void SetFloat(const std::string& key, float value) override { store.SetFloat(key, value); }
    void SetString(const std::string& key, const std::string& value) override { store.SetString(key, value); }
    int GetInt(const std::string& key, int defaultValue) const override { return store.GetInt(key, defaultValue); }
    float GetFloat(const std::string& key, float defaultValue) const override {
        return store.GetFloat(key, defaultValue);
    }
    std::string GetString(const std::string& key, const std::string& defaultValue) const override {
        return store.GetString(key, defaultValue);
    }
    bool HasKey(const std::string& key) const override { return store.HasKey(key); }
    void DeleteKey(const std::string& key) override { store.DeleteKey(key); }
    void DeleteAll() override { store.DeleteAll(); }
    engine::PrefEntries Entries() const override { return store.Entries(); }

    engine::MemoryPrefStore store;
    std::map<std::string, int> writes;
};

TEST(GateStayTest, TheChargeThatPaysTheGateIsTheLastEvenInALongFrame) {
    CountingStore saved;  // outlives the world
    testkit::TestWorld t;
    // The store is swapped before the kit is built and spawned, so the arming write is counted
    // too.
    t.UseStore(saved);
    GateKit k{t.world};
    k.gate->defaultPricePerLevel = 4;
    saved.SetInt(kGems, 100);
    // Starts below the 3 that completing level 2 stores, so completion has to write; this line is
    // the first of the two writes expected further down.
    saved.SetInt("CurrentLevel", 0);
    k.Spawn();
    k.Enter(t);
    // A baseline taken after entering, since the balance set above already counts as a write.
    const int gemWrites = saved.writes[kGems];
    ASSERT_EQ(saved.writes[kPrice], 1) << "arming stores the price";
    t.Frame(1.0f);  // ten intervals, but only four gems are due
    EXPECT_TRUE(k.gate->isComplete());
    EXPECT_EQ(saved.GetInt(kGems, -1), 96);
    EXPECT_EQ(saved.GetInt(kPrice, -1), 0);
    EXPECT_EQ(k.amount->text, "0");
    EXPECT_EQ(saved.writes[kPrice], 1 + 4) << "no charge after the one that paid the gate";
    EXPECT_EQ(saved.writes[kGems], gemWrites + 4);
    EXPECT_EQ(saved.writes["CurrentLevel"], 1 + 1) << "completed once";
    EXPECT_EQ(saved.GetInt("CurrentLevel", -1), 3);
    // Ten more intervals on a gate that is already paid must leave the balance alone.
    t.Frame(1.0f);
    EXPECT_EQ(saved.GetInt(kGems, -1), 96);
}

TEST_F(GateTest, LeavingKeepsWhatWasPaidAndComingBackStartsAgainAtOne) {
    k.gate->defaultPricePerLevel = 500;
    t.prefs.SetInt(kGems, 1000);
    k.Spawn();
    k.Enter(t);
    EXPECT_EQ(Stay(12), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 10, 10}));
    k.Leave(t);
    // Taken after Leave, which runs a frame of its own, so the price check below holds whatever
    // that frame did. The twelve charges alone come to 10 + 20 = 30.
    const int paid = 1000 - Gems();
    EXPECT_EQ(Stay(5), std::vector<int>(5, 0)) << "nothing is charged outside";
    EXPECT_EQ(t.prefs.GetInt(kPrice), 500 - paid);
    k.Enter(t);
    // Had the count of charges carried on from the first stay, these would begin at 10 gems.
    EXPECT_EQ(Stay(3), (std::vector<int>{1, 1, 1})) << "a new stay starts over";
}

TEST_F(GateTest, WithNoGemsTheStayEndsAndOnlyANewEntryChargesAgain) {
    k.Spawn();
    k.Enter(t);
    // No balance was set, so the first charge finds nothing to take and ends the stay. If the gate
    // only skipped that tick, the 50 gems stored below would be charged while the player still
    // stands there.
    EXPECT_EQ(Stay(5), std::vector<int>(5, 0));
    EXPECT_EQ(t.prefs.GetInt(kPrice), 35);
    t.prefs.SetInt(kGems, 50);  // gems collected while standing in the gate
    EXPECT_EQ(Stay(5), std::vector<int>(5, 0));
    k.Leave(t);
    k.Enter(t);
    EXPECT_EQ(Stay(2), (std::vector<int>{1, 1}));
}

TEST_F(GateTest, OnlyThePlayerIsCharged) {
    t.prefs.SetInt(kGems, 100);
    engine::SceneObject& visitor = t.world.CreateObject("Visitor");
    visitor.SetTag("Player");  // the tag alone does not make the player
    visitor.transform().SetWorldPosition(gate_test::kAway);
    visitor.AddComponent<engine::Body>().kinematic = true;
    // Body, collider and tag match the kit's player; only the game::Player component is absent,
    // and that is what the gate has to go by.
    visitor.AddComponent<engine::BoxCollider>(glm::vec3(0.5f));
    t.world.Spawn(visitor);
    k.Spawn();
    // Only the visitor is moved into the gate; the kit's player stays away and cannot cause a
    // charge.
    k.Enter(t, &visitor);
    EXPECT_EQ(Stay(5), std::vector<int>(5, 0));
}

TEST_F(GateTest, CompletionLetsThePlayerThroughHidesTheSignOpensTheWallAndMovesTheLevelOn) {
    k.gate->defaultPricePerLevel = 2;
    t.prefs.SetInt(kGems, 10);
    k.Spawn();
    t.Frame(kTick);
    // Leaves the wall switched off, so that finding it active after completion proves the gate
    // switched it.
    k.walls.wall->SwitchWallActive(false);  // as a wall that starts open would be
    t.Seconds(0.5);
    ASSERT_FALSE(k.blocker->isTrigger) << "armed: the passage is blocked";
    ASSERT_TRUE(k.floatingSign->GetBool("isShown"));
    ASSERT_FALSE(k.walls.box->enabled());
    // Switching the wall off raised Open too. It is lowered here so that the check after
    // completion sees the flag raised by the gate.
    k.walls.animator->ClearFlag("Open");
    k.Enter(t);
    Stay(2);
    EXPECT_TRUE(k.gate->isComplete());
    // Arming had made the blocker solid; as a trigger again it no longer stops the player.
    EXPECT_TRUE(k.blocker->isTrigger);
    EXPECT_FALSE(k.floatingSign->GetBool("isShown"));
    EXPECT_TRUE(k.walls.wall->WallActive());
    EXPECT_TRUE(k.walls.box->enabled());
    EXPECT_TRUE(k.walls.animator->FlagRaised("Open"));
    EXPECT_EQ(t.prefs.GetInt("CurrentLevel", -1), 3);
    k.Leave(t);
    k.Enter(t);
    EXPECT_EQ(Stay(3), std::vector<int>(3, 0)) << "a paid gate charges nothing";
}

TEST(GateStayTest, TheStoredCurrentLevelOnlyEverRises) {
    struct Case {
        int stored, expected;
    };
    // Completing level 2 asks for 3. A stored 5 or 3 stays as it is, while 1 and 0 rise to 3.
    for (const Case c : {Case{5, 5}, Case{3, 3}, Case{1, 3}, Case{0, 3}}) {
        auto rig = std::make_unique<GateRig>();
        testkit::TestWorld& world = rig->t;
        GateKit& gate = rig->k;
        world.prefs.SetInt("CurrentLevel", c.stored);
        // With one gem due, the first tick after entering pays the gate.
        world.prefs.SetInt(kPrice, 1);
        world.prefs.SetInt(kGems, 10);
        gate.Spawn();
        gate.Enter(world);
        world.Frame(kTick);
        ASSERT_TRUE(gate.gate->isComplete()) << "stored " << c.stored;
        EXPECT_EQ(world.prefs.GetInt("CurrentLevel"), c.expected) << "stored " << c.stored;
    }
}

TEST_F(GateTest, AGatePaidInAnEarlierRunCompletesWhenEnabled) {
    t.prefs.SetInt(kPrice, 0);
    t.prefs.SetInt(kGems, 100);
    k.Spawn();
    // No frame has run yet: a stored price of 0 completes the gate within the spawn itself,
    // without a player in it.
    EXPECT_TRUE(k.gate->isComplete());
    EXPECT_EQ(k.amount->text, "0");
    EXPECT_TRUE(k.blocker->isTrigger);
    EXPECT_TRUE(k.walls.animator->FlagRaised("Open"));
    EXPECT_GE(t.prefs.GetInt("CurrentLevel", -1), 3);
    k.Enter(t);
    EXPECT_EQ(Stay(3), std::vector<int>(3, 0));
}

// The gate's vibrations: what played, as preset kinds.
std::vector<engine::HapticPreset> Presets() {
    std::vector<engine::HapticPreset> presets;
    // The calls are kept in a static list that belongs to no world, and the tests count on it
    // being empty when they begin.
    for (const engine::HapticCall& call : engine::Haptics::calls()) presets.push_back(call.preset);
    return presets;
}

TEST_F(GateTest, PayingTheLastGemOpensTheGateWithOneVibration) {
    t.world.Spawn(t.world.CreateObject("Haptics").AddComponent<game::HapticsManager>().sceneObject());
    k.gate->defaultPricePerLevel = 3;
    t.prefs.SetInt(kGems, 10);
    k.Spawn();
    k.Enter(t);
    Stay(2);
    EXPECT_TRUE(Presets().empty()) << "nothing before the gate opens";
    // The first of these ticks pays the third gem; the other four would show a second vibration if
    // the open gate gave one.
    Stay(5);
    ASSERT_TRUE(k.gate->isComplete());
    EXPECT_EQ(Presets(), std::vector<engine::HapticPreset>{engine::HapticPreset::Success});
}

TEST(GateFeelTest, AGateOpeningAsTheLevelLoadsOrWithVibrationOffIsNotFelt) {
    struct Case {
        const char* name;
        int storedPrice;  // -1: none stored, the gate is paid in this stay
        bool vibration;
    };
    for (const Case c : {Case{"paid in an earlier run", 0, true}, Case{"vibration off", -1, false}}) {
        auto rig = std::make_unique<GateRig>();
        testkit::TestWorld& world = rig->t;
        GateKit& gate = rig->k;
        world.world.Spawn(world.world.CreateObject("Haptics").AddComponent<game::HapticsManager>().sceneObject());
        // A static member shared by all managers, so each case writes its own value instead of
        // relying on what the last one left.
        game::HapticsManager::hapticsEnabled = c.vibration;
        gate.gate->defaultPricePerLevel = 2;
        if (c.storedPrice >= 0) world.prefs.SetInt(kPrice, c.storedPrice);
        world.prefs.SetInt(kGems, 10);
        gate.Spawn();
        gate.Enter(world);
        for (int i = 0; i < 5; ++i) world.Frame(kTick);
        ASSERT_TRUE(gate.gate->isComplete()) << c.name;
        EXPECT_TRUE(engine::Haptics::calls().empty()) << c.name;
    }
}

// What the player hears, sees and feels of a gate: a sound manager with only the gate's two sounds,
// each ringing for seconds so every one still sounds when counted; the flying gems; the burst.
struct GateFeel {
    explicit GateFeel(engine::World& world) {
        engine::SceneObject& root = world.CreateObject("Feedback");
        audio = &root.AddComponent<game::AudioManager>();
        // Clips are found by sound number, so the list has to reach the opening's number; the
        // slots between keep their default value.
        audio->audioClips.resize(game::GATE_OPENING + 1);
        // 10000 samples at 1000 a second last 10 s, and the opening's 20000 last 20 s, far longer
        // than the tests that count them run.
        audio->audioClips[game::GATE_CHARGE] = engine::MakeAudioClip("Tick", std::vector<float>(10000, 0.25f), 1000);
        audio->audioClips[game::GATE_OPENING] = engine::MakeAudioClip("Open", std::vector<float>(20000, 0.25f), 1000);
        engine::SceneObject& poolObject = world.CreateObject("AudioPool", &root);
        pool = &poolObject.AddComponent<game::AudioPool>();
        pool->audioPrefab = engine::MakePrefab("AudioPlayer", [](engine::World& w) -> engine::SceneObject& {
            engine::SceneObject& o = w.CreateObject("AudioPlayer");
            o.AddComponent<game::AudioPooledObject>().aSource = &o.AddComponent<engine::AudioSource>();
            // A pooled player starts switched off, because Sounding takes a player that is
            // switched on for one that is playing.
            o.SwitchOn(false);
            return o;
        });
        audio->audioPool = pool;
        root.AddComponent<game::HapticsManager>();
        engine::SceneObject& holder = world.CreateObject("FlyingGems", &root);
        flights = &holder.AddComponent<game::FlyingGems>();
        // Four pictures, one more than the three gems that the test with flights pays.
        for (int i = 0; i < 4; ++i)
            flights->pictures.emplace_back(&world.CreateObject("FlyingGem", &holder).AddComponent<engine::UiRect>());
        engine::SceneObject& burstObject = world.CreateObject("Burst", &root);
        sparks = &burstObject.AddComponent<engine::ParticleSystem>();
        // No start of its own and no steady emission, so every particle counted comes from the
        // burst; a lifetime of 5 s keeps all 30 alive until then.
        sparks->playOnCreate = false;
        sparks->emitRate = 0.0f;
        sparks->lifetime = 5.0f;
        burst = &burstObject.AddComponent<game::OpeningBurst>();
        burst->particles = sparks;
        burst->count = 30;
        // Spawned last, once all the links between the parts are set.
        world.Spawn(root);
    }
    // Sounds still ringing: with these clips, every sound played in the last ten seconds.
    int Sounding() const {
        int n = 0;
        for (const auto& player : pool->pool)
            if (player && player->sceneObject().activeOwn()) ++n;
        return n;
    }
    game::AudioManager* audio = nullptr;
    game::AudioPool* pool = nullptr;
    game::FlyingGems* flights = nullptr;
    engine::ParticleSystem* sparks = nullptr;
    game::OpeningBurst* burst = nullptr;
};

TEST_F(GateTest, EachChargeTicksAndSendsAGemToTheSignAndTheOpeningBurstsOnceWithItsSoundAndVibration) {
    // Built and spawned before the gate, so the sounds, flights and burst are in place for its
    // first charge.
    GateFeel feel(t.world);
    k.gate->defaultPricePerLevel = 3;
    t.prefs.SetInt(kGems, 10);
    k.Spawn();
    k.Enter(t);
    for (int charge = 1; charge <= 2; ++charge) {
        Stay(1);
        EXPECT_EQ(Gems(), 10 - charge);
        EXPECT_EQ(feel.Sounding(), charge) << "one tick a charge";
        EXPECT_EQ(feel.flights->launched(), charge) << "one gem a charge";
        EXPECT_EQ(feel.burst->played(), 0);
        EXPECT_TRUE(Presets().empty());
    }
    Stay(1);
    ASSERT_TRUE(k.gate->isComplete());
    EXPECT_EQ(feel.flights->launched(), 3);
    EXPECT_EQ(feel.Sounding(), 3 + 1) << "the last charge's tick and the opening";
    EXPECT_EQ(feel.burst->played(), 1);
    // Exactly the burst's count: a second burst, or any emission besides it, would make it more.
    EXPECT_EQ(feel.sparks->particleCount(), 30);
    EXPECT_EQ(feel.burst->transform().worldPosition(), k.walls.wall->transform().worldPosition()) << "where the wall is";
    EXPECT_EQ(Presets(), std::vector<engine::HapticPreset>{engine::HapticPreset::Success});
    // Another 0.8 s gives the last gem time to land, while all four clips, 10 s or longer, are
    // still ringing.
    Stay(8);
    EXPECT_EQ(feel.flights->launched(), 3) << "nothing more once open";
    EXPECT_EQ(feel.flights->landedInWorld(), 3) << "every paid gem reached the sign";
    EXPECT_EQ(feel.Sounding(), 4);
    EXPECT_EQ(feel.burst->played(), 1);
    EXPECT_EQ(Presets().size(), 1u);
}

TEST(GateFeelTest, AGatePaidInAnEarlierRunOpensWithoutSoundOrSparks) {
    testkit::TestWorld t;
    GateKit k(t.world);
    // The feedback has to exist before the gate is spawned, or its silence would prove nothing.
    GateFeel feel(t.world);
    t.prefs.SetInt(kPrice, 0);
    t.prefs.SetInt(kGems, 10);
    k.Spawn();
    k.Enter(t);
    t.Seconds(1.0);
    ASSERT_TRUE(k.gate->isComplete());
    EXPECT_EQ(feel.Sounding(), 0);
    EXPECT_EQ(feel.burst->played(), 0);
    EXPECT_EQ(feel.flights->launched(), 0);
}

TEST_F(GateTest, APartlyPaidGateArmsWithItsStoredRemainder) {
    // The stored 7 takes precedence over the default price of 35.
    t.prefs.SetInt(kPrice, 7);
    t.prefs.SetInt(kGems, 100);
    k.Spawn();
    EXPECT_FALSE(k.gate->isComplete());
    EXPECT_EQ(k.amount->text, "7");
    EXPECT_FALSE(k.blocker->isTrigger);
    k.Enter(t);
    // All seven charges fall among the first ten, so each takes one gem and the balance ends at
    // 100 - 7 = 93.
    Stay(7);
    EXPECT_TRUE(k.gate->isComplete());
    EXPECT_EQ(Gems(), 93);
}

TEST(GateLinksTest, AGateWithoutItsLevelNeverArmsAndOneWithoutItsWallNeverCompletes) {
    struct Case {
        const char* name;
        bool withLevel, withWall;
        int storedPrice;  // -1: nothing stored before
        int storedAfter;  // -1: nothing stored after
        const char* sign;
        bool blockerSolid;
    };
    const Case cases[] = {
        // Unarmed: the price of no level is kept, not even level 0's, and the blocker is left as authored.
        {"no level", false, true, -1, -1, "", false},
        {"no level, no wall", false, false, -1, -1, "", false},
        // Armed, but its gems could never open it: a full price stays due.
        {"no wall", true, false, -1, 2, "2", true},
        // Paid in an earlier run: still closed, until it has a wall to open.
        {"no wall, paid before", true, false, 0, 0, "0", true},
    };
    for (const Case& c : cases) {
        auto rig = std::make_unique<GateRig>();
        testkit::TestWorld& world = rig->t;
        GateKit& gate = rig->k;
        // Links are cut before the spawn because arming, which needs the level, happens there.
        if (!c.withLevel) gate.gate->level = nullptr;
        if (!c.withWall) gate.gate->blockingWall = nullptr;
        gate.gate->defaultPricePerLevel = 2;
        if (c.storedPrice >= 0) world.prefs.SetInt(kPrice, c.storedPrice);
        world.prefs.SetInt(kGems, 10);
        // Stored so that the check at the end can tell a level that did not move from one that was
        // never written.
        world.prefs.SetInt("CurrentLevel", 0);
        gate.Spawn();
        gate.Enter(world);
        for (int i = 0; i < 5; ++i) world.Frame(kTick);

        EXPECT_FALSE(gate.gate->isComplete()) << c.name;
        EXPECT_EQ(world.prefs.GetInt(kGems, -1), 10) << c.name << ": no gem is taken";
        EXPECT_EQ(world.prefs.GetInt(kPrice, -1), c.storedAfter) << c.name;
        // A gate without a level must not fall back to index 0 and leave a price under that key.
        EXPECT_FALSE(world.prefs.HasKey("NextLevelPriceOnLevel0")) << c.name;
        EXPECT_EQ(gate.amount->text, c.sign) << c.name;
        // The kit authors the blocker as a trigger, so a solid one shows that the gate armed.
        EXPECT_EQ(gate.blocker->isTrigger, !c.blockerSolid) << c.name;
        EXPECT_TRUE(gate.floatingSign->GetBool("isShown")) << c.name;
        EXPECT_EQ(world.prefs.GetInt("CurrentLevel", -1), 0) << c.name << ": the level does not move on";
        // Looked at only where the gate is linked to the kit's wall; without the link it has no
        // wall to raise the flag on.
        if (c.withWall) {
            EXPECT_FALSE(gate.walls.animator->FlagRaised("Open")) << c.name;
        }
    }
}

TEST_F(GateTest, AWallLostWhileChargingStopsTheChargingBeforeTheNextGem) {
    // A price of 20 leaves 17 due after three charges, so the charging cannot have stopped because
    // the gate was paid.
    k.gate->defaultPricePerLevel = 20;
    t.prefs.SetInt(kGems, 100);
    k.Spawn();
    k.Enter(t);
    EXPECT_EQ(Stay(3), (std::vector<int>{1, 1, 1}));
    // Destroyed between two ticks with the player still inside, so the gate has to look for its
    // wall again before each charge and not just on entry.
    t.world.DestroyImmediate(*k.walls.root);
    EXPECT_EQ(Stay(3), std::vector<int>(3, 0));
    EXPECT_EQ(t.prefs.GetInt(kPrice), 17) << "what was paid stays paid";
    EXPECT_FALSE(k.gate->isComplete());
}

}  // namespace
