// Treasures in the real game world: a handler with its two effect children and a pickup trigger, far
// from the level content, and a stand-in body that walks into the trigger.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/anim/AnimatorBuilder.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Body.hpp"
#include "engine/prefs/MemoryPrefStore.hpp"
#include "engine/prefs/sqlite/SqlitePrefStore.hpp"
#include "game/feedback/AudioManager.hpp"
#include "game/feedback/AudioPool.hpp"
#include "game/save/SaveManager.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "game/ui/UIManager.hpp"
#include "game/upgrades/CollectionItem.hpp"
#include "game/upgrades/CollectionSubwindow.hpp"
#include "game/upgrades/TreasureHandler.hpp"
#include "game/util/SmallBehaviours.hpp"
#include "tests/testkit/TempFolder.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

using game::CollectionItem;
using game::TreasureHandler;
using game::TreasureType;

constexpr glm::vec3 kTreasurePlace{500.0f, 0.0f, 500.0f};
constexpr glm::vec3 kFarAway{500.0f, 0.0f, 560.0f};
// The 7 in the key is the number of TreasureType::Ghost. The tests also rely on it in "Model_7",
// collectables[7] and treasures[7], so renumbering the kind means changing them together.
const std::string kGhostKey = "IsCollectionItem7Aquired";

// Counts the writes that mark the ghost as collected, so a second save would show.
class CountingStore final : public engine::PrefStore {
public:
    void SetInt(const std::string& key, int value) override {
        // Storing 0 under the same key is not a collection and is not counted. Everything is
        // passed on to the inner store, counted or not.
        if (key == kGhostKey && value == 1) ++ghostSaves;
        inner.SetInt(key, value);
    }
    void SetFloat(const std::string& key, float value) override { inner.SetFloat(key, value); }
    void SetString(const std::string& key, const std::string& value) override { inner.SetString(key, value); }
    int GetInt(const std::string& key, int defaultValue) const override { return inner.GetInt(key, defaultValue); }
    float GetFloat(const std::string& key, float defaultValue) const override {
        return inner.GetFloat(key, defaultValue);
    }
    std::string GetString(const std::string& key, const std::string& defaultValue) const override {
        return inner.GetString(key, defaultValue);
    }
    bool HasKey(const std::string& key) const override { return inner.HasKey(key); }
    void DeleteKey(const std::string& key) override { inner.DeleteKey(key); }
    void DeleteAll() override { inner.DeleteAll(); }
    engine::PrefEntries Entries() const override { return inner.Entries(); }

    // Tests seed, read and reset flags here directly, which leaves the counter alone.
    engine::MemoryPrefStore inner;
    int ghostSaves = 0;
};

// Sits on every model and counts the clip events that reach it.
class EventProbe : public engine::Component {
public:
    int actions = 0;
    void OnAnimationEvent(const engine::AnimationEvent& event) override {
        // The name has to match the event that RemovalController puts into its clip. The probe
        // sits beside the game's own relay and counts independently of it.
        if (event.functionName == "Action") ++actions;
    }
};

// The defaults describe a sound template with an animator and no AnimationEvent of its own, so the
// handler has to add that relay.
struct ModelOptions {
    bool withAnimator = true;
    bool withOwnRelay = false;
};

// Held through a shared_ptr because the prefab builders outlive the call that makes them. The
// templates of one scene share one count.
struct Counters {
    int builds = 0;
};

// The builder captures its options by value and the counter by shared pointer, so it can run at
// any later activation. The kind goes into the object's name, which lets a test see which template
// was picked.
engine::PrefabPtr ModelPrefab(int kind, ModelOptions options, std::shared_ptr<Counters> counters) {
    return engine::MakePrefab("Treasure_" + std::to_string(kind),
                              [kind, options, counters](engine::World& w) -> engine::SceneObject& {
                                  ++counters->builds;
                                  engine::SceneObject& o = w.CreateObject("Model_" + std::to_string(kind));
                                  if (options.withAnimator) o.AddComponent<engine::Animator>();
                                  if (options.withOwnRelay) o.AddComponent<game::AnimationEvent>();
                                  // The probe also marks the object as a model: Model() and
                                  // ModelCount() look for it among the root's children, where the
                                  // cover, particles and pickup have none.
                                  o.AddComponent<EventProbe>();
                                  return o;
                              });
}

// The removal: any state may restart it, so a replayed trigger would show as a second event.
engine::AnimatorControllerPtr RemovalController(float clipLength, float eventTime) {
    // The clip flattens the model from full height to zero over its length and sends "Action" on
    // the way. Length and event time are separate so that a test can show which of them the game
    // depends on.
    auto removal = engine::AnimationClipBuilder("ANM_Treasure_Dissappear")
                       .Key("", "scale.y", 0.0f, 1.0f)
                       .Key("", "scale.y", clipLength, 0.0f)
                       .Event(eventTime, "Action")
                       .Length(clipLength)
                       .Build();
    engine::AnimatorControllerBuilder b("Treasure");
    // The flag's spelling is part of the contract with the game code. The state has to be called
    // "Removing" too, since a test compares the current state's name.
    b.Flag("Dissappear").State("Idle").State("Removing", removal);
    b.AnyState("Removing").WhenFlag("Dissappear").CanTransitionToSelf();
    return b.Build();
}

// These are plain pointers to objects living in the test world, so a scene must not be used after
// its TestWorld is gone.
struct TreasureScene {
    TreasureHandler* handler = nullptr;
    CollectionItem* item = nullptr;
    engine::SceneObject* root = nullptr;
    engine::SceneObject* cover = nullptr;
    engine::SceneObject* particles = nullptr;
    engine::SceneObject* player = nullptr;
    std::shared_ptr<Counters> counters = std::make_shared<Counters>();

    // Gives null when the handler made no model, as with an id outside the kinds. Callers that
    // expect a model assert on that first.
    engine::SceneObject* Model() const {
        for (engine::Transform* child : root->transform().children())
            if (child->sceneObject().Get<EventProbe>()) return &child->sceneObject();
        return nullptr;
    }
    int ModelCount() const {
        int n = 0;
        for (engine::Transform* child : root->transform().children())
            if (child->sceneObject().Get<EventProbe>()) ++n;
        return n;
    }
};

// The defaults give an uncollected ghost whose clip lasts 1 s and swaps the effects at 0.25 s.
// With linkTreasure off, the pickup is left without a handler.
struct SceneOptions {
    TreasureType type = TreasureType::Ghost;
    ModelOptions model;
    float clipLength = 1.0f;
    float eventTime = 0.25f;
    bool linkTreasure = true;
};

// Everything is wired before Spawn, because the handler acts on activation: tests find hasAppeared
// set right after this returns, without running a frame. Templates or a controller assigned later
// would miss that first activation.
TreasureScene BuildTreasure(testkit::TestWorld& t, const SceneOptions& options = {}) {
    TreasureScene s;
    engine::World& w = t.world;
    s.root = &w.CreateObject("Treasure");
    s.root->transform().SetWorldPosition(kTreasurePlace);
    // A turned root makes a model placed by world rotation differ from one placed by local
    // rotation.
    s.root->transform().SetWorldAngles({0.0f, 75.0f, 0.0f});
    s.cover = &w.CreateObject("Cover", s.root);
    s.particles = &w.CreateObject("EndParticles", s.root);
    // Off from the start, so that the clip event switching them on can be seen.
    s.particles->SwitchOn(false);
    engine::SceneObject& pickup = w.CreateObject("Pickup", s.root);
    auto& box = pickup.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.SetSize({1.0f, 1.0f, 1.0f});
    s.item = &pickup.AddComponent<CollectionItem>();
    s.handler = &s.root->AddComponent<TreasureHandler>();
    s.handler->treasureType = options.type;
    // One template per kind, in the order of the kinds, because the handler picks by the number of
    // its type.
    for (int i = 0; i < game::kTreasureTypeCount; ++i)
        s.handler->treasures.push_back(ModelPrefab(i, options.model, s.counters));
    s.handler->animator = RemovalController(options.clipLength, options.eventTime);
    if (options.linkTreasure) s.item->treasure = s.handler;

    s.player = &w.CreateObject("PlayerStandIn");
    s.player->SetTag("Player");
    s.player->transform().SetWorldPosition(kFarAway);
    auto& sphere = s.player->AddComponent<engine::SphereCollider>();
    sphere.isTrigger = true;
    sphere.SetRadius(0.3f);
    // Kinematic, so the body stays where the tests put it instead of being moved by forces.
    s.player->AddComponent<engine::Body>().kinematic = true;

    w.Spawn(*s.root);
    w.Spawn(*s.player);
    return s;
}

// This only moves the transform. The pickup notices the contact once frames run, so a caller has
// to step the world afterwards.
void WalkIn(TreasureScene& s) { s.player->transform().SetWorldPosition(kTreasurePlace); }
void WalkOut(TreasureScene& s) { s.player->transform().SetWorldPosition(kFarAway); }

// A pooled player counts as busy while its own object is on. Pool entries may be null and are
// skipped.
int BusySoundPlayers() {
    int busy = 0;
    for (auto& player : game::AudioManager::instance->audioPool->pool)
        if (player && player->sceneObject().activeOwn()) ++busy;
    return busy;
}

// Usable only after BuildGame and while the window is still linked, as the pointer is dereferenced
// unchecked.
game::CollectionSubwindow& Collection() { return *game::UIManager::m_gameplayWindow()->collectionSubwindow; }

class TreasureTest : public ::testing::Test {
protected:
    // The store goes in before the game is built, so that whatever the build reads or writes
    // already goes through it.
    void SetUp() override {
        t.UseStore(store);
        t.BuildGame();
        t.Frames(1);
    }
    // Walks the stand-in in and runs frames until the pickup has happened.
    void PickUp(TreasureScene& s) {
        WalkIn(s);
        // Twenty frames is the limit for noticing the contact. A failed assertion here leaves only
        // this helper, so the calling test still runs on.
        ASSERT_TRUE(t.FramesUntil([&] { return s.item->isTaken; }, 20));
    }

    // Declared before the world so that it is destroyed after it, since the world works on this
    // very store.
    CountingStore store;
    testkit::TestWorld t;
};

TEST_F(TreasureTest, ActivationMakesOneModelWithItsFixedTurnAndTheController) {
    TreasureScene s = BuildTreasure(t);
    EXPECT_TRUE(s.handler->canPickUp);
    EXPECT_TRUE(s.handler->hasAppeared);
    EXPECT_TRUE(s.root->activeOwn());
    EXPECT_TRUE(store.inner.HasKey(kGhostKey)) << "read through the save";
    ASSERT_EQ(s.ModelCount(), 1);
    engine::SceneObject& model = *s.Model();
    EXPECT_EQ(model.name(), "Model_7") << "the template of its own kind";
    EXPECT_EQ(&model.transform().parent()->sceneObject(), s.root);
    const glm::quat expected = engine::QuatFromEuler({0.0f, -230.0f, 0.0f});
    // A quaternion and its negative are the same rotation, hence the absolute value: -230 degrees
    // and 130 degrees give opposite signs. Had the root's 75 degrees leaked in, the product would
    // be cos(37.5), about 0.79, far outside the tolerance.
    EXPECT_NEAR(std::abs(glm::dot(model.transform().rotation(), expected)), 1.0f, 1e-5f)
        << "the handler's own yaw of 75 degrees does not change the model's local turn";
    EXPECT_EQ(s.handler->anim.get(), model.Get<engine::Animator>());
    EXPECT_EQ(s.handler->anim->controller, s.handler->animator);
    ASSERT_NE(model.Get<game::AnimationEvent>(), nullptr);
    EXPECT_EQ(model.Get<game::AnimationEvent>()->actionsList.size(), 1u);

    // Level sections going off and on again make no second model.
    for (int i = 0; i < 3; ++i) {
        s.root->SwitchOn(false);
        t.Frames(1);
        s.root->SwitchOn(true);
        t.Frames(1);
    }
    EXPECT_EQ(s.counters->builds, 1);
    EXPECT_EQ(s.ModelCount(), 1);
    // A second entry in the list would run the effect swap twice for one clip event.
    EXPECT_EQ(model.Get<game::AnimationEvent>()->actionsList.size(), 1u);
    EXPECT_TRUE(s.handler->canPickUp);
}

TEST_F(TreasureTest, AModelKeepsItsOwnRelayOrIsGivenOne) {
    for (bool own : {false, true}) {
        SceneOptions options;
        options.model.withOwnRelay = own;
        TreasureScene s = BuildTreasure(t, options);
        ASSERT_NE(s.Model(), nullptr);
        // All relays are fetched, not just the first, so that one added beside the model's own
        // would be noticed.
        auto relays = s.Model()->GetAll<game::AnimationEvent>();
        ASSERT_EQ(relays.size(), 1u) << "own relay: " << own;
        EXPECT_EQ(relays[0]->actionsList.size(), 1u);
        // Calling the relay directly checks the swap without a pickup or a playing clip.
        relays[0]->Action();
        EXPECT_FALSE(s.cover->activeOwn()) << own;
        EXPECT_TRUE(s.particles->activeOwn()) << own;
    }
}

TEST_F(TreasureTest, OnlyThePlayerCollects) {
    TreasureScene s = BuildTreasure(t);
    // The lower-case "player" shows that the tag comparison respects case. Walking out between
    // tags makes every attempt a new contact.
    for (const char* tag : {"Untagged", "RopeTrigger", "GemCollector", "player"}) {
        s.player->SetTag(tag);
        WalkIn(s);
        t.Frames(4);
        EXPECT_FALSE(s.item->isTaken) << tag;
        WalkOut(s);
        t.Frames(4);
    }
    EXPECT_EQ(store.ghostSaves, 0);
    EXPECT_TRUE(s.handler->canPickUp);
    s.player->SetTag("Player");
    PickUp(s);
    EXPECT_EQ(store.ghostSaves, 1);
}

TEST_F(TreasureTest, TwoContactsCollectOnceAndTheTreasureGoes1_5SecondsAfterTheFirst) {
    TreasureScene s = BuildTreasure(t);
    // The later checks expect exactly one busy player, which means the pickup sound only if none
    // was busy before.
    ASSERT_EQ(BusySoundPlayers(), 0);
    PickUp(s);
    EXPECT_EQ(store.ghostSaves, 1);
    EXPECT_EQ(store.inner.GetInt(kGhostKey, 0), 1);
    EXPECT_EQ(Collection().collectables[7]->icon->color, glm::vec4(1, 1, 1, 1)) << "its tile lit at once";
    EXPECT_EQ(BusySoundPlayers(), 1);
    EXPECT_FALSE(s.handler->canPickUp);
    t.Frames(1);
    EXPECT_EQ(s.handler->anim->currentStateName(), "Removing");

    t.Seconds(0.3);
    WalkOut(s);
    t.Frames(3);
    WalkIn(s);
    t.Frames(3);
    // After the real second contact, the overlap callback and Disappear are also called by hand,
    // so a repeat is tried at both entry points.
    s.item->OnOverlapBegin(*s.player->Get<engine::SphereCollider>());
    s.handler->Disappear();
    EXPECT_FALSE(s.handler->anim->FlagRaised("Dissappear")) << "the removal is not fired again";
    EXPECT_EQ(store.ghostSaves, 1);
    EXPECT_EQ(BusySoundPlayers(), 1);

    // Timed from the first contact: 1.5 s in all.
    t.Seconds(1.0);
    EXPECT_TRUE(s.root->activeOwn());
    // The controller lets "Removing" restart itself, so a second trigger would have replayed the
    // clip and sent a second event.
    EXPECT_EQ(s.Model()->Get<EventProbe>()->actions, 1) << "the removal played once";
    t.Seconds(0.3);
    EXPECT_FALSE(s.root->activeOwn());
    EXPECT_FALSE(s.item->sceneObject().active());
    // active() also takes the parents into account, so the model counts as off through its root.
    EXPECT_FALSE(s.Model()->active());
    EXPECT_TRUE(s.item->isTaken);
}

TEST_F(TreasureTest, TheClipEventSwapsTheEffectChildrenAndTheTreasureGoesAt1_5SecondsWhateverTheClip) {
    struct Case {
        float clipLength;
        float eventTime;
    };
    // One clip ends long before the 1.5 s, one runs far beyond it, and one sends its event late.
    // The removal time has to be the same for the three.
    for (const Case c : {Case{0.4f, 0.25f}, Case{4.0f, 0.25f}, Case{3.0f, 1.2f}}) {
        SceneOptions options;
        options.clipLength = c.clipLength;
        options.eventTime = c.eventTime;
        TreasureScene s = BuildTreasure(t, options);
        PickUp(s);
        t.Seconds(c.eventTime - 0.1);
        EXPECT_TRUE(s.cover->activeOwn()) << c.clipLength;
        EXPECT_FALSE(s.particles->activeOwn()) << c.clipLength;
        t.Seconds(0.2);
        EXPECT_FALSE(s.cover->activeOwn()) << c.clipLength;
        EXPECT_TRUE(s.particles->activeOwn()) << c.clipLength;
        // The two waits above end 0.1 s after the event, so this one ends at 1.4 s for any event
        // time. With 1.2 that is 1.1 + 0.2 + 0.1, and the last wait then reaches 1.6 s.
        t.Seconds(1.4 - static_cast<double>(c.eventTime) - 0.1);
        EXPECT_TRUE(s.root->activeOwn()) << c.clipLength;
        t.Seconds(0.2);
        EXPECT_FALSE(s.root->activeOwn()) << c.clipLength;
        WalkOut(s);
        t.Frames(2);
        // The next case is another treasure of the same kind, so forget this one.
        store.inner.SetInt(kGhostKey, 0);
        store.ghostSaves = 0;
    }
}

TEST_F(TreasureTest, LevelTogglingDuringTheRemovalEndsItAndTheTreasureStaysOff) {
    TreasureScene s = BuildTreasure(t);
    PickUp(s);
    t.Seconds(0.5);
    s.root->SwitchOn(false);
    t.Frames(2);
    // No frame runs between this and the check, so the treasure has to switch itself off within
    // the activation.
    s.root->SwitchOn(true);
    EXPECT_FALSE(s.root->activeOwn()) << "saved as collected: off again at once";
    EXPECT_FALSE(s.handler->canPickUp);
    EXPECT_EQ(s.counters->builds, 1);
    // Longer than the whole removal, so a timer left over from before the toggling would have
    // shown itself.
    t.Seconds(2.0);
    EXPECT_FALSE(s.root->activeOwn());
}

TEST_F(TreasureTest, ACollectedTreasureSwitchesItselfOffOnEveryActivation) {
    // Written after SetUp has built the game, so the flag must be looked up when the treasure
    // activates.
    store.inner.SetInt(kGhostKey, 1);
    TreasureScene s = BuildTreasure(t);
    EXPECT_FALSE(s.root->activeOwn());
    EXPECT_FALSE(s.handler->canPickUp);
    EXPECT_EQ(s.ModelCount(), 1) << "the model is still made on the first activation";
    s.root->SwitchOn(true);
    EXPECT_FALSE(s.root->activeOwn());
    EXPECT_EQ(s.counters->builds, 1);
}

TEST_F(TreasureTest, FaultyContentMakesNoModelButTheTreasureStillCollectsAndGoes) {
    struct Case {
        const char* what;
        TreasureType type;
        ModelOptions model;
        int templates;
        bool nullTemplate;
    };
    const Case cases[] = {
        {"template list too short", TreasureType::Ghost, {}, 3, false},
        {"empty template entry", TreasureType::Ghost, {}, game::kTreasureTypeCount, true},
        {"template without an animator", TreasureType::Ghost, {false, false}, game::kTreasureTypeCount, false},
        {"id outside the kinds", static_cast<TreasureType>(99), {}, game::kTreasureTypeCount, false},
    };
    for (const Case& c : cases) {
        SceneOptions options;
        options.type = c.type;
        options.model = c.model;
        TreasureScene s = BuildTreasure(t, options);
        // Redo the activation with the faulty list.
        s.root->SwitchOn(false);
        // BuildTreasure has already activated the handler with a full list, so that model is
        // removed at once. The id outside the kinds made none, hence the test for null.
        if (engine::SceneObject* model = s.Model()) t.world.DestroyImmediate(*model);
        // Three entries leave the ghost's index 7 past the end. The other cases keep the full
        // length.
        s.handler->treasures.resize(static_cast<std::size_t>(c.templates));
        if (c.nullTemplate) s.handler->treasures[7] = nullptr;
        // With hasAppeared still set, the handler would take its model as made and not look at the
        // faulty list.
        s.handler->hasAppeared = false;
        s.handler->anim.Reset();
        s.root->SwitchOn(true);
        EXPECT_TRUE(s.handler->hasAppeared) << c.what;
        EXPECT_EQ(s.handler->anim.get(), nullptr) << c.what;
        PickUp(s);
        // The save goes by the bare number, so even kind 99 is remembered as collected.
        EXPECT_TRUE(game::SaveManager::IsCollectionItemAquired(static_cast<int>(c.type))) << c.what;
        t.Seconds(1.6);
        EXPECT_FALSE(s.root->activeOwn()) << c.what;
        WalkOut(s);
        t.Frames(2);
        // Three of the cases share the ghost's key, so a leftover flag would switch the next
        // treasure off on activation.
        store.inner.DeleteAll();
    }
}

TEST_F(TreasureTest, WithoutTheCollectionWindowThePickupStillSaves) {
    TreasureScene s = BuildTreasure(t);
    // The pickup normally lights a tile in this window. Saving and blocking a second pickup must
    // not depend on it.
    game::UIManager::m_gameplayWindow()->collectionSubwindow = nullptr;
    PickUp(s);
    EXPECT_EQ(store.ghostSaves, 1);
    EXPECT_FALSE(s.handler->canPickUp);
}

TEST_F(TreasureTest, APickupTriggerWithoutItsTreasureIgnoresThePlayer) {
    SceneOptions options;
    options.linkTreasure = false;
    TreasureScene s = BuildTreasure(t, options);
    // The tag and the contact are right here, so the missing link is the one reason for nothing to
    // happen.
    WalkIn(s);
    t.Frames(4);
    EXPECT_FALSE(s.item->isTaken);
    EXPECT_EQ(store.ghostSaves, 0);
    EXPECT_TRUE(s.handler->canPickUp);
}

// Runs the game twice on one save file. The inner block ends the first world and closes its store,
// so the second run can know of the pickup only from the file.
TEST(TreasureRestartTest, ATreasureCollectedInAnEarlierRunIsNeverCollectableAgain) {
    sandsweep_test::TempFolder folder;
    const std::string path = folder.File("save.sqlite");
    {
        auto store = engine::SqlitePrefStore::Open(path);
        ASSERT_TRUE(store);
        testkit::TestWorld t;
        t.UseStore(*store);
        t.BuildGame();
        t.Frames(1);
        TreasureScene s = BuildTreasure(t);
        ASSERT_TRUE(s.handler->canPickUp);
        WalkIn(s);
        ASSERT_TRUE(t.FramesUntil([&] { return s.item->isTaken; }, 20));
        // Past the 1.5 s removal, so the first run ends with the treasure gone.
        t.Seconds(2.0);
        EXPECT_FALSE(s.root->activeOwn());
    }
    auto store = engine::SqlitePrefStore::Open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt(kGhostKey, 0), 1);
    testkit::TestWorld t;
    t.UseStore(*store);
    t.BuildGame();
    t.Frames(1);
    TreasureScene s = BuildTreasure(t);
    EXPECT_FALSE(s.root->activeOwn()) << "off as soon as it comes on";
    EXPECT_FALSE(s.handler->canPickUp);
    EXPECT_EQ(s.counters->builds, 1);
    // Compared with a count taken beforehand, so sounds the new game may already be playing do not
    // matter.
    const int soundsBefore = BusySoundPlayers();
    WalkIn(s);
    t.Frames(5);
    EXPECT_FALSE(s.item->isTaken);
    EXPECT_EQ(BusySoundPlayers(), soundsBefore);
    // The player is already standing in the trigger when the treasure comes on, which must not
    // count as a pickup either.
    s.root->SwitchOn(true);
    t.Frames(5);
    EXPECT_FALSE(s.root->activeOwn());
    EXPECT_FALSE(s.item->isTaken);
    EXPECT_EQ(s.counters->builds, 1);
}

}  // namespace
