// A small sell point built in code for the economy tests: the manager on the root, its sell area, the
// money controller, a stack template with four places, a bill template, and a player to walk in.
//
//   SellPointKit k(t.world);            // built, not spawned: change fields first
//   k.Spawn();
//   k.controller->CreateMoney(game::ProductType::DIRT);
//   k.WalkInto(*k.Stack(0));            // the player stands in the stack's trigger from the next step
#pragma once
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Prefab.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Body.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/economy/Money.hpp"
#include "game/economy/MoneyArea.hpp"
#include "game/economy/MoneyAreasController.hpp"
#include "game/economy/MoneyPlaces.hpp"
#include "game/economy/SellArea.hpp"
#include "game/economy/SellManager.hpp"

namespace economy_test {

// Far from the built game's fields and player, so their bodies never touch these triggers.
inline const glm::vec3 kSellPointAt{-60.0f, 0.0f, -60.0f};
// Both offsets are local to the kit's money node, which stands 2 along z from the root, so the
// first stack is at (-57, 0, -58) in the world.
inline const glm::vec3 kFirstStackLocal{3.0f, 0.0f, 0.0f};
inline const glm::vec3 kCreationLocal{0.0f, 1.5f, 0.0f};
// The places of a stack, about its node.
inline const glm::vec3 kPlaceLocal[4] = {{-0.3f, 0.0f, -0.2f},
                                         {0.3f, 0.0f, -0.2f},
                                         {-0.3f, 0.0f, 0.2f},
                                         {0.3f, 0.0f, 0.2f}};
// Where a player waits when not claiming.
inline const glm::vec3 kAway{-60.0f, 0.0f, -90.0f};

// The builder runs for each stack made from the template and wires the area to the places and
// particles it has just created, so stacks do not share children. Bills are laid out in the order
// the places are added here, which ties kPlaceLocal's order to the tests' expected goals.
inline engine::PrefabPtr StackPrefab() {
    return engine::MakePrefab("MoneyStack", [](engine::World& world) -> engine::SceneObject& {
        engine::SceneObject& root = world.CreateObject("MoneyStack");
        auto& area = root.AddComponent<game::MoneyArea>();
        root.AddComponent<engine::BoxCollider>(glm::vec3(1.2f, 1.0f, 1.2f)).isTrigger = true;
        auto& places = root.AddComponent<game::MoneyPlaces>();
        for (int i = 0; i < 4; ++i) {
            // The places are children of the stack's root, so they move with it when the
            // controller positions a new stack.
            engine::SceneObject& place = world.CreateObject("Place" + std::to_string(i), &root);
            place.transform().SetPosition(kPlaceLocal[i]);
            places.places.emplace_back(&place.transform());
        }
        engine::SceneObject& puff = world.CreateObject("Puff", &root);
        auto& ps = puff.AddComponent<engine::ParticleSystem>();
        // Without this the puff would play as soon as a stack is created.
        ps.playOnCreate = false;
        area.placesController = &places;
        area.particles = &ps;
        return root;
    });
}

// The template has only a solid collider. The bills the controller hands out also have a Money
// component and a kinematic body, and their collider is a trigger, so a test must get its bills
// from the controller and not from this template.
inline engine::PrefabPtr BillPrefab() {
    return engine::MakePrefab("Bill", [](engine::World& world) -> engine::SceneObject& {
        engine::SceneObject& bill = world.CreateObject("Bill");
        bill.AddComponent<engine::BoxCollider>(glm::vec3(0.3f, 0.15f, 0.02f));
        return bill;
    });
}

// A body the triggers can see, with a collider, tagged as asked.
inline engine::SceneObject& MakeWalker(engine::World& world, const std::string& tag, glm::vec3 at) {
    engine::SceneObject& o = world.CreateObject(tag == "Player" ? "Hero" : "Visitor");
    o.SetTag(tag);
    o.AddComponent<engine::Body>().kinematic = true;
    o.AddComponent<engine::BoxCollider>(glm::vec3(0.5f));
    // The position is set before spawning so that the walker does not first appear at the origin.
    o.transform().SetWorldPosition(at);
    world.Spawn(o);
    return o;
}

// Builds the whole sell point in its constructor but leaves the root unspawned, because the
// manager passes its settings on when it is enabled. The kit keeps a reference to the world and
// plain pointers to objects in it, so the world must outlive the kit.
struct SellPointKit {
    explicit SellPointKit(engine::World& w) : world(w) {
        root = &world.CreateObject("SellPoint");
        root->transform().SetWorldPosition(kSellPointAt);
        sell = &root->AddComponent<game::SellManager>();
        sell->acceptedProducts = game::ProductsFlags::dirt;
        // Tests that need other prices replace this list before Spawn, since the controller
        // receives its prices at that point.
        sell->values = {{game::ProductType::DIRT, 5}};
        engine::SceneObject& areaObject = world.CreateObject("SellArea", root);
        area = &areaObject.AddComponent<game::SellArea>();
        engine::SceneObject& money = world.CreateObject("Money", root);
        money.transform().SetPosition({0.0f, 0.0f, 2.0f});
        controller = &money.AddComponent<game::MoneyAreasController>();
        controller->stackAreaPrefab = StackPrefab();
        controller->moneyBillPrefab = BillPrefab();
        // This is the gap between neighbouring stacks: with the first at x = -57, the second opens
        // at x = -54.5.
        controller->stackSeparation = 2.5f;
        first = &Child(money, "FirstStack", kFirstStackLocal);
        controller->firstMoneyAreaPosition = first;
        controller->moneyCreationPoint = &Child(money, "CreationPoint", kCreationLocal);
        controller->moneysParent = &Child(money, "Bills", glm::vec3(0.0f));
        controller->moneysAreaParent = &Child(money, "Stacks", glm::vec3(0.0f));
        upgrades = &Child(*root, "UpgradeArea", {-3.0f, 0.0f, 0.0f});
        sell->sellArea = area;
        sell->moneyAreasController = controller;
        sell->upgradeArea = upgrades;
        // Unlike the root, the player is spawned here at once, so it is already in the world
        // before Spawn is called. It waits 30 units from the sell point along z.
        player = &MakeWalker(world, "Player", kAway);
    }

    void Spawn() { world.Spawn(*root); }

    // Throws when stack i has not been opened, so a test fails at this call and not later on a bad
    // pointer.
    game::MoneyArea* Stack(std::size_t i) const { return controller->moneyAreas.at(i).get(); }
    std::size_t Bills(std::size_t stack) const { return Stack(stack)->moneyInThisStack.size(); }
    void MakeBills(int n) {
        for (int i = 0; i < n; ++i) controller->CreateMoney(game::ProductType::DIRT);
    }
    void WalkInto(const game::MoneyArea& stack) {
        player->transform().SetWorldPosition(stack.transform().worldPosition());
    }
    void WalkAway() { player->transform().SetWorldPosition(kAway); }

    // The position is local to the parent, and the new object is not spawned here; it enters the
    // world together with the root.
    engine::Transform& Child(engine::SceneObject& parent, const char* name, glm::vec3 local) {
        engine::SceneObject& o = world.CreateObject(name, &parent);
        o.transform().SetPosition(local);
        return o.transform();
    }

    engine::World& world;
    engine::SceneObject* root = nullptr;
    game::SellManager* sell = nullptr;
    game::SellArea* area = nullptr;
    game::MoneyAreasController* controller = nullptr;
    engine::Transform* first = nullptr;
    engine::Transform* upgrades = nullptr;
    engine::SceneObject* player = nullptr;
};

}  // namespace economy_test
