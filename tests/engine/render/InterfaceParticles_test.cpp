// A particle system on the interface lives in its canvas's units: the world pass leaves it alone (its
// pieces would stand as huge cubes far off in the world), and the interface pass hands it to the look.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/ParticleSystem.hpp"
#include "engine/draw/SceneDraw.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiRect.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

engine::ParticleSystem& AddBurst(engine::World& world, const char* name, engine::SceneObject* parent) {
    engine::SceneObject& o = world.CreateObject(name, parent);
    if (parent) o.AddComponent<engine::UiRect>();
    auto& ps = o.AddComponent<engine::ParticleSystem>();
    ps.playOnCreate = false;
    ps.emitRate = 0.0f;
    ps.lifetime = 10.0f;
    ps.particleLimit = 50;
    world.Spawn(parent ? parent->transform().root().sceneObject() : o);
    return ps;
}

TEST(InterfaceParticles, OnlyTheWorldsSystemsAreDrawnInTheWorldAndTheInterfacesGoToTheLook) {
    testkit::TestWorld t;
    engine::World& world = t.world;
    engine::SceneObject& ui = world.CreateObject("UI");
    ui.AddComponent<engine::Canvas>();
    engine::ParticleSystem& onScreen = AddBurst(world, "Confetti", &ui);
    engine::ParticleSystem& inWorld = AddBurst(world, "Dust", nullptr);
    onScreen.Emit(30);
    inWorld.Emit(7);

    engine::draw::LookTable looks;
    engine::draw::DrawList list;
    engine::draw::GatherWorld(world, looks, list);
    EXPECT_EQ(list.instanceCount(), 7u);

    int handed = 0;
    looks.decorate = [&](const engine::SceneObject& o, const engine::ScreenRect&, float, engine::draw::DrawList&) {
        if (o.name() == "Confetti" && o.Get<engine::ParticleSystem>()->particleCount() == 30) ++handed;
    };
    engine::draw::DrawList screen;
    engine::draw::GatherInterface(world, looks, screen);
    EXPECT_EQ(handed, 1);
}

}  // namespace
