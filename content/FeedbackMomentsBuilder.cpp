#include "content/FeedbackMomentsBuilder.hpp"

#include <cstdint>

#include "content/InterfaceKit.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiRect.hpp"
#include "game/feedback/FlyingGems.hpp"
#include "game/feedback/OpeningBurst.hpp"
#include "game/player/HoseStrain.hpp"

namespace content {

namespace {

// Enough pictures for a gate's charges, ten a second, each flying a little over half a second.
constexpr int kFlyingGemPictures = 12;

void BuildFlyingGems(engine::World& world, engine::SceneObject& ui) {
    engine::SceneObject& holder = MakeHolder(world, ui, "FlyingGems");
    holder.Get<engine::UiRect>()->Stretch();
    auto& flights = holder.AddComponent<game::FlyingGems>();
    for (int i = 0; i < kFlyingGemPictures; ++i) {
        engine::SceneObject& gem = MakeHolder(world, holder, "FlyingGem");
        Place(gem, {0.0f, 0.0f}, {0.0f, 0.0f}, {64.0f, 64.0f});
        auto& picture = gem.AddComponent<engine::Image>();
        picture.sprite = "gem_flying";
        picture.touchable = false;
        flights.pictures.emplace_back(gem.Get<engine::UiRect>());
    }
}

engine::ParticleSystem& MakeSparks(engine::World& world, engine::SceneObject& parent, const char* name, glm::vec4 color,
                                   std::uint32_t seed) {
    engine::SceneObject& o = world.CreateObject(name, &parent);
    auto& sparks = o.AddComponent<engine::ParticleSystem>();
    sparks.playOnCreate = false;
    sparks.looping = false;
    sparks.emitRate = 0.0f;
    sparks.inWorldSpace = true;
    sparks.lifetime = {0.7f, 1.2f};
    sparks.startSpeed = {4.0f, 9.0f};
    sparks.startSize = {1.4f, 2.4f};
    sparks.startColor = color;
    sparks.gravityScale = 1.2f;
    // Across the width of the wall, thrown outwards and up from its middle.
    sparks.shape = engine::ParticleShape::Sphere;
    sparks.shapeRadius = 1.0f;
    sparks.shapeScale = {2.8f, 0.8f, 0.4f};
    sparks.particleLimit = 200;
    // Its own sequence: the same burst at every gate, and the world's random sequence left alone.
    sparks.useAutoRandomSeed = false;
    sparks.randomSeed = seed;
    return sparks;
}

void BuildOpeningBurst(engine::World& world) {
    engine::SceneObject& o = world.CreateObject("GateOpeningBurst");
    auto& burst = o.AddComponent<game::OpeningBurst>();
    // Gold for the way that opens, the gems' cyan for what paid for it.
    burst.particles = &MakeSparks(world, o, "GoldSparks", {1.0f, 0.84f, 0.30f, 1.0f}, 0x9a7e01u);
    burst.glitter = &MakeSparks(world, o, "GemSparks", {0.40f, 0.90f, 1.0f, 1.0f}, 0x9a7e02u);
    world.Spawn(o);
}

}  // namespace

void BuildFeedbackMoments(engine::World& world, BuiltWorld& built) {
    if (engine::SceneObject* ui = built.interface.get()) BuildFlyingGems(world, *ui);
    if (engine::SceneObject* player = built.player.get()) player->AddComponent<game::HoseStrain>();
    BuildOpeningBurst(world);
}

}  // namespace content
