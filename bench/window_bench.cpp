// The window's renderer on the display at hand (make bench runs it under Xvfb, so Mesa's software
// renderer when there is no GPU): the full world while the demo walk digs, at 540 x 960 and 1280 x 720.
// Reports the median and 99th-percentile frame time (events, game frame, gathering, drawing, finished
// on the GPU, presenting) with the median of each part, draw calls and triangles a frame, and the time
// from opening the window to the first frame drawn, and the 99th percentile of each part, which shows
// where the slow frames are slow. Skipped without a display.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/Demo.hpp"
#include "content/WorldBuilder.hpp"
#include "content/look/GameLooks.hpp"
#include "engine/core/Statics.hpp"
#include "engine/platform/sdl/SdlHost.hpp"
#include "engine/prefs/MemoryPrefStore.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/gles3/GlesRenderBackend.hpp"
#include "engine/gles3/GlesRenderer.hpp"
#include "engine/ui/Font.hpp"
#include "game/util/CameraFollow.hpp"

namespace {

void BM_WindowFrame(benchmark::State& state) {
    if (!engine::SdlHost::DisplayAvailable()) {
        state.SkipWithError("no display (make bench runs this under Xvfb)");
        return;
    }
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    engine::Statics::ResetAll();
    engine::MemoryPrefStore store;
    engine::Prefs::Install(&store);
    double launch = 0.0;
    {
        const double opened = engine::SdlHost::Now();
        engine::World world(1);
        engine::WindowSettings settings;
        settings.width = width;
        settings.height = height;
        settings.vsync = false;
        settings.audio = false;
        std::string error;
        auto host = engine::SdlHost::Open(world, settings, &error);
        if (!host) {
            state.SkipWithError(error.c_str());
            engine::Prefs::Install(nullptr);
            return;
        }
        engine::gles3::GlesRenderer renderer;
        if (!renderer.Init(&error)) {
            state.SkipWithError(error.c_str());
            engine::Prefs::Install(nullptr);
            return;
        }
        if (auto font = engine::Font::Default())
            renderer.SetFontAtlas(font->atlas(), font->atlasWidth(), font->atlasHeight());
        auto backend = std::make_unique<engine::gles3::GlesRenderBackend>();
        if (backend->Init(&error)) engine::RenderDevice::Install(world, std::move(backend));
        content::BuiltWorld built = content::BuildWorld(world);
        built.camera->AddComponent<game::CameraFollow>().Snap();
        app::DemoWalk demo;
        engine::draw::DrawList list;
        // Each frame's parts: the game's frame, gathering the draw list, drawing it to the end (of which
        // submitting: the calls themselves, where a software renderer transforms and bins), presenting.
        std::vector<double> game, gather, draw, submit, present;
        auto frame = [&] {
            host->PumpEvents();
            const glm::ivec2 size = host->drawableSize();
            demo.Step(world, size.x, size.y);
            const double t0 = engine::SdlHost::Now();
            world.Frame(1.0f / 70.0f);
            const double t1 = engine::SdlHost::Now();
            content::GatherFrame(world, size.x, size.y, list);
            const double t2 = engine::SdlHost::Now();
            renderer.Render(list, size.x, size.y);
            const double submitted = engine::SdlHost::Now();
            engine::gles3::GlesRenderer::Finish();
            const double t3 = engine::SdlHost::Now();
            submit.push_back(submitted - t2);
            game.push_back(t1 - t0);
            gather.push_back(t2 - t1);
            draw.push_back(t3 - t2);
            host->Present();
            present.push_back(engine::SdlHost::Now() - t3);
        };
        frame();
        launch = engine::SdlHost::Now() - opened;
        // Into the sand first, so the frames measured are the digging ones.
        for (int i = 0; i < 500; ++i) frame();
        game.clear();
        gather.clear();
        draw.clear();
        submit.clear();
        present.clear();
        std::vector<double> times;
        for (auto _ : state) {
            const double start = engine::SdlHost::Now();
            frame();
            times.push_back(engine::SdlHost::Now() - start);
        }
        auto median = [](std::vector<double> v) {
            if (v.empty()) return 0.0;
            std::sort(v.begin(), v.end());
            return 1000.0 * v[v.size() / 2];
        };
        // Which part the slow frames are slow in.
        auto p99 = [](std::vector<double> v) {
            if (v.empty()) return 0.0;
            std::sort(v.begin(), v.end());
            return 1000.0 * v[std::min(v.size() - 1, v.size() * 99 / 100)];
        };
        std::sort(times.begin(), times.end());
        if (!times.empty()) {
            state.counters["median_ms"] = 1000.0 * times[times.size() / 2];
            state.counters["p99_ms"] = 1000.0 * times[std::min(times.size() - 1, times.size() * 99 / 100)];
        }
        state.counters["game_ms"] = median(game);
        state.counters["gather_ms"] = median(gather);
        state.counters["draw_ms"] = median(draw);
        state.counters["submit_ms"] = median(submit);
        state.counters["present_ms"] = median(present);
        state.counters["game_p99_ms"] = p99(game);
        state.counters["gather_p99_ms"] = p99(gather);
        state.counters["draw_p99_ms"] = p99(draw);
        state.counters["submit_p99_ms"] = p99(submit);
        state.counters["present_p99_ms"] = p99(present);
        state.counters["draw_calls"] = renderer.stats().drawCalls;
        state.counters["triangles"] = static_cast<double>(renderer.stats().triangles);
        state.counters["launch_ms"] = 1000.0 * launch;
    }
    engine::Prefs::Install(nullptr);
}
BENCHMARK(BM_WindowFrame)->Args({540, 960})->Args({1280, 720})->Iterations(400)->Unit(benchmark::kMillisecond);

}  // namespace
