#include "app/WindowRun.hpp"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Demo.hpp"
#include "app/RunDrivers.hpp"
#include "app/StartupTrace.hpp"
#include "app/TextFile.hpp"
#include "content/WorldBuilder.hpp"
#include "content/look/GameLooks.hpp"
#include "engine/platform/headless/HeadlessHost.hpp"
#include "engine/platform/sdl/SdlHost.hpp"
#include "engine/core/Log.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/gles3/GlesRenderBackend.hpp"
#include "engine/gles3/GlesRenderer.hpp"
#include "engine/ui/Font.hpp"

namespace app {

bool WindowAvailable() { return engine::SdlHost::DisplayAvailable(); }

namespace {

bool SavePng(const std::string& path, int width, int height, std::FILE* out, bool quiet) {
    std::vector<std::uint8_t> rgba;
    engine::gles3::GlesRenderer::ReadPixels(width, height, rgba);
    // Encoded in memory and written as every other output is: whole, and only over a plain file.
    std::string png;
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    std::string error;
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
        std::fprintf(stderr, "sandsweep: cannot write the screenshot %s: the picture could not be encoded\n",
                     path.c_str());
        return false;
    }
    if (!WriteOutputFile(path, png, "screenshot", error)) {
        std::fprintf(stderr, "sandsweep: %s\n", error.c_str());
        return false;
    }
    if (!quiet) std::fprintf(out, "sandsweep: screenshot %s (%dx%d)\n", path.c_str(), width, height);
    return true;
}

}  // namespace

int RunWindow(const Options& options, RunDrivers& drivers, std::FILE* out) {
    // The world goes before the window: its render targets live in the window's GL context.
    auto worldOwner = std::make_unique<engine::World>(options.seed);
    engine::World& world = *worldOwner;
    engine::WindowSettings settings;
    settings.width = options.windowWidth;
    settings.height = options.windowHeight;
    // A run that ends with a picture runs as fast as it can; a player's run keeps to the display.
    settings.vsync = options.screenshotPath.empty();
    std::string error;
    std::unique_ptr<engine::SdlHost> host = engine::SdlHost::Open(world, settings, &error);
    if (!host) {
        std::fprintf(stderr, "sandsweep: cannot open the window: %s\n", error.c_str());
        return 1;
    }
    auto rendererOwner = std::make_unique<engine::gles3::GlesRenderer>();
    engine::gles3::GlesRenderer& renderer = *rendererOwner;
    if (!renderer.Init(&error)) {
        std::fprintf(stderr, "sandsweep: cannot draw: %s\n", error.c_str());
        return 1;
    }
    if (auto font = engine::Font::Default())
        renderer.SetFontAtlas(font->atlas(), font->atlasWidth(), font->atlasHeight());
    // The dug surfaces are drawn and read back on the GPU; the CPU backend stays when that cannot start.
    auto backend = std::make_unique<engine::gles3::GlesRenderBackend>();
    if (backend->Init(&error))
        engine::RenderDevice::Install(world, std::move(backend));
    else
        engine::Log::Error("render: " + error + "; dug surfaces stay on the CPU");

    StartupTrace trace(out);
    content::BuiltWorld built = content::BuildWorld(world);
    if (engine::SceneObject* camera = built.camera.get()) content::FollowCharacter(*camera);
    if (!options.quiet) trace.Sample(world);

    // A run of set length steps by the fixed frame time, so the same flags draw the same pictures;
    // otherwise the game follows the clock, at most a tenth of a second a frame.
    const bool fixedSteps = options.frames || options.seconds;
    const std::uint64_t frameLimit = options.frames ? *options.frames
                                     : options.seconds
                                         ? engine::HeadlessHost::FramesFor(*options.seconds, options.frameTime)
                                         : 0;
    const bool paced = options.screenshotPath.empty();
    drivers.Start(world);
    DemoWalk demo;
    engine::draw::DrawList list;
    std::uint64_t frames = 0;
    double last = engine::SdlHost::Now();
    bool running = true;
    bool wasPaused = false;
    while (running) {
        const double start = engine::SdlHost::Now();
        running = host->PumpEvents();
        if (!running) break;
        const glm::ivec2 size = host->drawableSize();
        content::FitCanvases(world, size.x, size.y);
        // A pause may be the last the player sees of the game: what is saved is brought to rest.
        if (host->paused() && !wasPaused && engine::Prefs::IsInstalled()) engine::Prefs::Get().Settle();
        wasPaused = host->paused();
        if (engine::Prefs::IsInstalled()) engine::Prefs::Get().RetryWaiting(engine::SdlHost::Now());
        if (!host->paused()) {
            if (options.demo) demo.Step(world, size.x, size.y);
            const float dt = fixedSteps ? options.frameTime : static_cast<float>(std::clamp(start - last, 0.0, 0.1));
            if (!drivers.BeforeFrame(world, std::max(dt, 1e-4f))) break;
            world.Frame(std::max(dt, 1e-4f));
            ++frames;
            if (!options.quiet) trace.Sample(world);
        }
        last = start;
        host->FeedAudio();
        host->PlayHaptics();
        content::GatherFrame(world, size.x, size.y, list);
        renderer.Render(list, size.x, size.y);
        const bool lastFrame = frameLimit && frames >= frameLimit;
        if (lastFrame && !options.screenshotPath.empty() &&
            !SavePng(options.screenshotPath, size.x, size.y, out, options.quiet))
            return 1;
        host->Present();
        if (lastFrame) break;
        if (paced && !host->vsync()) {
            const int rate = world.time().targetFrameRate > 0 ? world.time().targetFrameRate : 70;
            engine::SdlHost::SleepSeconds(1.0 / rate - (engine::SdlHost::Now() - start));
        }
    }
    const int status = drivers.Finish(world, frames, frameLimit && frames >= frameLimit);
    const engine::gles3::FrameStats stats = renderer.stats();
    const double gameSeconds = world.time().time;
    worldOwner.reset();
    rendererOwner.reset();
    host.reset();
    if (!options.quiet)
        std::fprintf(out,
                     "sandsweep: window closed after %llu frames (%.3f s of game time, %d draw calls, %zu triangles a frame)\n",
                     static_cast<unsigned long long>(frames), gameSeconds, stats.drawCalls, stats.triangles);
    return status;
}

}  // namespace app
