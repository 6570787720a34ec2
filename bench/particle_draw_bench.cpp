// Drawing the suction's particles in the window (make bench runs it under Xvfb, so Mesa's software
// renderer when there is no GPU): the same particles over the ground as camera-facing squares drawn
// instanced, and, for comparison, as the small cubes they used to be (twelve triangles each, through
// the mesh pass). Times one frame drawn to the end, with its draw calls and triangles. Skipped without
// a display.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/draw/DrawList.hpp"
#include "engine/gles3/GlesRenderer.hpp"
#include "engine/platform/sdl/SdlHost.hpp"

namespace {

using engine::draw::DrawList;

enum class Way : std::int64_t { Squares = 0, Cubes = 1 };

// A digging frame's particles: grains and dust round a nozzle in front of the camera, in sand colours,
// some fading; the ground under them, so every pixel they cover is drawn over something.
void FillList(DrawList& list, int count, Way way, int width, int height) {
    list.Clear();
    list.view = glm::lookAt(glm::vec3(0.0f, 14.0f, -16.0f), glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    list.projection =
        glm::perspective(glm::radians(40.0f), static_cast<float>(width) / static_cast<float>(height), 0.3f, 200.0f);
    list.cameraPosition = {0.0f, 14.0f, -16.0f};
    list.Add(engine::draw::MeshKind::Cube,
             glm::scale(glm::translate(glm::mat4(1.0f), {0.0f, -0.1f, 0.0f}), {40.0f, 0.2f, 40.0f}),
             {0.45f, 0.70f, 0.35f, 1.0f});
    engine::Random random;
    random.Seed(7);
    for (int i = 0; i < count; ++i) {
        const glm::vec3 at{random.Range(-3.0f, 3.0f), random.Range(0.3f, 1.5f), random.Range(-1.0f, 5.0f)};
        // Grains and dust: from a sliver up to half a unit across, most of them fading.
        const float size = random.Range(0.05f, 0.5f);
        const glm::vec4 color{0.86f, 0.72f, 0.48f, random.Range(0.3f, 1.0f)};
        if (way == Way::Squares)
            list.particles.push_back({at, size, color});
        else
            list.Add(engine::draw::MeshKind::Cube, glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(size)),
                     color);
    }
}

void BM_ParticleDraw(benchmark::State& state) {
    if (!engine::SdlHost::DisplayAvailable()) {
        state.SkipWithError("no display (make bench runs this under Xvfb)");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    const Way way = static_cast<Way>(state.range(1));
    engine::World world(1);
    engine::WindowSettings settings;
    settings.width = 1280;
    settings.height = 720;
    settings.vsync = false;
    settings.audio = false;
    std::string error;
    auto host = engine::SdlHost::Open(world, settings, &error);
    if (!host) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::gles3::GlesRenderer renderer;
    if (!renderer.Init(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const glm::ivec2 size = host->drawableSize();
    DrawList list;
    FillList(list, count, way, size.x, size.y);
    // The ground alone, to take out of the frame what is not the particles'.
    DrawList ground;
    FillList(ground, 0, way, size.x, size.y);
    for (int i = 0; i < 20; ++i) renderer.Render(list, size.x, size.y);
    engine::gles3::GlesRenderer::Finish();
    double groundTime = 0.0;
    for (int i = 0; i < 20; ++i) {
        const double t0 = engine::SdlHost::Now();
        renderer.Render(ground, size.x, size.y);
        engine::gles3::GlesRenderer::Finish();
        groundTime += engine::SdlHost::Now() - t0;
    }
    for (auto _ : state) {
        renderer.Render(list, size.x, size.y);
        engine::gles3::GlesRenderer::Finish();
    }
    renderer.Render(list, size.x, size.y);
    state.counters["ground_ms"] = 1000.0 * groundTime / 20.0;
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(renderer.stats().triangles);
    state.counters["particles"] = count;
}
// The second argument: 0 squares drawn instanced, 1 the old cubes.
BENCHMARK(BM_ParticleDraw)
    ->ArgNames({"particles", "cubes"})
    ->Args({400, 0})
    ->Args({400, 1})
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
