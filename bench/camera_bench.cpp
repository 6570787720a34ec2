// The follow camera's framing on the game's own world, once per frame as the window asks for it: a
// character in the open middle of the field, and one in a corner by the station, where the
// framing brings the station in and keeps the land beyond the fences out.
#include <benchmark/benchmark.h>

#include <memory>

#include "content/WorldBuilder.hpp"
#include "engine/prefs/MemoryPrefStore.hpp"
#include "engine/view/Camera.hpp"
#include "game/player/Player.hpp"
#include "game/util/CameraFollow.hpp"

namespace {

void FollowCameraGoal(benchmark::State& state) {
    engine::MemoryPrefStore prefs;
    engine::Prefs::Install(&prefs);
    auto world = std::make_unique<engine::World>();
    engine::Screen::Of(*world).width = 540;
    engine::Screen::Of(*world).height = 960;
    content::BuildWorld(*world);
    auto& follow = engine::Camera::main(*world)->sceneObject().AddComponent<game::CameraFollow>();
    for (int i = 0; i < 10; ++i) world->Frame(world->time().fixedStepTime);
    const glm::vec3 at = state.range(0) == 0 ? glm::vec3(0.0f, 0.0f, 0.0f) : glm::vec3(13.0f, 0.0f, -22.5f);
    game::Player::instance->transform().SetWorldPosition(at);
    float sink = 0.0f;
    for (auto _ : state) {
        const game::CameraFollow::Framing goal = follow.Goal();
        sink += goal.position.x + goal.pitch;
        benchmark::DoNotOptimize(sink);
    }
    world.reset();
    engine::Prefs::Install(nullptr);
}

}  // namespace

BENCHMARK(FollowCameraGoal)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
