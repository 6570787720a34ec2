// A gate with its floating sign, blocking collider and wall, an interface root with the gem counter,
// and a player body, built in code for the gate and wall tests.
//
//   GateKit k(t.world);     // built, not spawned: set prices and stored values first
//   k.Spawn();
//   k.Enter(t);             // the player stands in the gate; the charging is armed when it returns
#pragma once
#include <glm/glm.hpp>

#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorBuilder.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Body.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Text.hpp"
#include "game/economy/CurrencyCounter.hpp"
#include "game/flow/BlockingWall.hpp"
#include "game/flow/Level.hpp"
#include "game/flow/NextLevelSection.hpp"
#include "game/player/Player.hpp"
#include "game/ui/UIManager.hpp"
#include "tests/testkit/TestKit.hpp"

namespace gate_test {

inline const glm::vec3 kGateAt{40.0f, 0.0f, 0.0f};
inline const glm::vec3 kAway{40.0f, 0.0f, -30.0f};
// Frames of one charge interval each, so every frame of a stay makes one charge.
constexpr float kTick = 0.1f;

// A wall as content authors it: "Open" starts the opening clip, which keys the opening amount.
inline engine::AnimatorControllerPtr WallController() {
    auto opening = engine::AnimationClipBuilder("ANM_Wall_Open")
                       .Key("", "roadBlockOpenValue", 0.0f, 0.0f)
                       .Key("", "roadBlockOpenValue", 1.0f, 1.0f)
                       .Build();
    engine::AnimatorControllerBuilder wall("Wall");
    wall.Flag("Open").State("Closed").State("Opening", opening);
    wall.Transition("Closed", "Opening").WhenFlag("Open");
    return wall.Build();
}

struct WallKit {
    explicit WallKit(engine::World& world, glm::vec3 at = {40.0f, 0.0f, 5.0f}) {
        root = &world.CreateObject("BlockingWall");
        root->transform().SetWorldPosition(at);
        animator = &root->AddComponent<engine::Animator>();
        animator->controller = WallController();
        box = &root->AddComponent<engine::BoxCollider>(glm::vec3(4.0f, 2.0f, 0.5f));
        renderer = &root->AddComponent<engine::Renderer>();
        wall = &root->AddComponent<game::BlockingWall>();
        wall->wallRenderer = renderer;
        engine::SceneObject& signObject = world.CreateObject("StopSign", root);
        sign = &signObject.AddComponent<engine::SpriteRenderer>();
        sign->color = glm::vec4(1.0f);
    }
    engine::SceneObject* root = nullptr;
    engine::Animator* animator = nullptr;
    engine::BoxCollider* box = nullptr;
    engine::Renderer* renderer = nullptr;
    game::BlockingWall* wall = nullptr;
    engine::SpriteRenderer* sign = nullptr;
};

struct GateKit {
    explicit GateKit(engine::World& w) : world(w), walls(w) {
        engine::SceneObject& ui = world.CreateObject("UI");
        uiManager = &ui.AddComponent<game::UIManager>();
        engine::SceneObject& counterObject = world.CreateObject("GemCurrencyCounter", &ui);
        gems = &counterObject.AddComponent<game::CurrencyCounter>();
        gems->myCurrrency = game::Currency::Premium;
        gems->stepsDuration = 0.0f;
        gems->txtCurrency = &world.CreateObject("Label", &counterObject).AddComponent<engine::Text>();
        uiManager->gemCurrencyCounter = gems;

        levelObject = &world.CreateObject("Level2");
        level = &levelObject->AddComponent<game::Level>();
        level->levelIndex = 2;
        engine::SceneObject& gateObject = world.CreateObject("NextLevelSection", levelObject);
        gateObject.transform().SetWorldPosition(kGateAt);
        gateObject.AddComponent<engine::BoxCollider>(glm::vec3(3.0f, 2.0f, 3.0f)).isTrigger = true;
        gate = &gateObject.AddComponent<game::NextLevelSection>();
        gate->defaultPricePerLevel = 35;
        gate->level = level;
        engine::SceneObject& signObject = world.CreateObject("FloatingSign", &gateObject);
        floatingSign = &signObject.AddComponent<engine::Animator>();
        engine::AnimatorControllerBuilder signController("FloatingSign");
        signController.Bool("isShown", true).State("Shown");
        floatingSign->controller = signController.Build();
        amount = &world.CreateObject("Amount", &signObject).AddComponent<engine::Text>();
        gate->floatingSign = floatingSign;
        gate->floatingSignAmount = amount;
        engine::SceneObject& blockerObject = world.CreateObject("Blocker", &gateObject);
        blockerObject.transform().SetPosition({0.0f, 0.0f, 3.0f});
        blocker = &blockerObject.AddComponent<engine::BoxCollider>(glm::vec3(3.0f, 2.0f, 0.5f));
        blocker->isTrigger = true;  // arming must make it solid
        gate->colliderToIgnoreWhenCompleted = blocker;
        gate->blockingWall = walls.wall;

        player = &world.CreateObject("Player");
        player->SetTag("Player");
        player->transform().SetWorldPosition(kAway);
        player->AddComponent<engine::Body>().kinematic = true;
        player->AddComponent<engine::BoxCollider>(glm::vec3(0.5f));
        player->AddComponent<game::Player>();
    }

    void Spawn() {
        world.Spawn(*world.FindByName("UI"));
        world.Spawn(*walls.root);
        world.Spawn(*levelObject);
        world.Spawn(*player);
    }
    // Stands the player in the gate: the enter frame starts the charging, the next one arms it.
    void Enter(testkit::TestWorld& t, engine::SceneObject* body = nullptr) {
        (body ? body : player)->transform().SetWorldPosition(kGateAt);
        t.Frame(kTick);
        t.Frame(kTick);
    }
    void Leave(testkit::TestWorld& t) {
        player->transform().SetWorldPosition(kAway);
        t.Frame(kTick);
    }

    engine::World& world;
    WallKit walls;
    game::UIManager* uiManager = nullptr;
    game::CurrencyCounter* gems = nullptr;
    engine::SceneObject* levelObject = nullptr;
    game::Level* level = nullptr;
    game::NextLevelSection* gate = nullptr;
    engine::Animator* floatingSign = nullptr;
    engine::Text* amount = nullptr;
    engine::BoxCollider* blocker = nullptr;
    engine::SceneObject* player = nullptr;
};

}  // namespace gate_test
