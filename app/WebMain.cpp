// The game in a browser: the world on the web host, drawn with the ES 3.0 renderer through WebGL2,
// saved in the browser's storage. The page (web/index.html) shows the loading screen until the first
// frame is drawn.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "content/WorldBuilder.hpp"
#include "content/look/GameLooks.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/web/BrowserShelf.hpp"
#include "engine/platform/web/WebHost.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/prefs/ShelfPrefStore.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/gles3/GlesRenderBackend.hpp"
#include "engine/gles3/GlesRenderer.hpp"
#include "engine/ui/Font.hpp"

#ifdef SANDSWEEP_WEB_TEST_HOOKS
#include "app/WebProbe.hpp"
#endif

// clang-format off
EM_JS(void, sandsweep_first_frame, (), {
    if (typeof window.sandsweepFirstFrame === 'function') window.sandsweepFirstFrame();
});
EM_JS(void, sandsweep_fail, (const char* text), {
    if (typeof window.sandsweepFailed === 'function') window.sandsweepFailed(UTF8ToString(text));
});
EM_JS(void, sandsweep_storage_note, (const char* text), {
    if (typeof window.sandsweepStorageNote === 'function') window.sandsweepStorageNote(UTF8ToString(text));
});
// clang-format on

namespace {

struct Game {
    engine::World world{1};
    std::unique_ptr<engine::PrefStore> store;
    std::unique_ptr<engine::WebHost> host;
    engine::gles3::GlesRenderer renderer;
    engine::draw::DrawList list;
    double last = 0.0;
    bool drawn = false;
};

Game* game = nullptr;

void Frame() {
    Game& g = *game;
    const glm::ivec2 size = g.host->Resize();
    const double now = engine::WebHost::Now();
    if (!g.host->paused()) {
        // The browser's clock, at most a tenth of a second a frame (a tab brought back, a slow phone).
        const float dt = static_cast<float>(std::clamp(now - g.last, 1e-4, 0.1));
        g.world.Frame(dt);
    }
    g.last = now;
    g.store->RetryWaiting(now);
    g.host->FeedAudio();
    g.host->PlayHaptics();
    content::GatherFrame(g.world, size.x, size.y, g.list);
    g.renderer.Render(g.list, size.x, size.y);
    if (!g.drawn) {
        g.drawn = true;
        sandsweep_first_frame();
    }
}

std::string Stamp() {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", emscripten_get_now() + EM_ASM_DOUBLE({ return Date.now(); }));
    return text;
}

}  // namespace

int main() {
    engine::Log::SetEcho(true);
    game = new Game();
    Game& g = *game;
    std::unique_ptr<engine::TextShelf> shelf;
    if (engine::BrowserShelf::Readable()) {
        shelf = std::make_unique<engine::BrowserShelf>();
    } else {
        engine::Log::Error("This browser keeps nothing for the page: progress lasts until the page closes");
        shelf = std::make_unique<engine::MemoryShelf>();
    }
    auto store = std::make_unique<engine::ShelfPrefStore>(std::move(shelf), Stamp());
    store->onKeepingChanged = [](const std::string& line) { sandsweep_storage_note(line.c_str()); };
    g.store = std::move(store);
    engine::Prefs::Install(g.store.get());

    std::string error;
    g.host = engine::WebHost::Open(g.world, "#canvas", &error);
    if (!g.host || !g.renderer.Init(&error)) {
        sandsweep_fail(error.c_str());
        return 1;
    }
    if (auto font = engine::Font::Default())
        g.renderer.SetFontAtlas(font->atlas(), font->atlasWidth(), font->atlasHeight());
    // The dug surfaces on the GPU too, read back through a fence as on the desktop.
    auto backend = std::make_unique<engine::gles3::GlesRenderBackend>();
    if (backend->Init(&error))
        engine::RenderDevice::Install(g.world, std::move(backend));
    else
        engine::Log::Error("The sand's surface is worked out on the CPU: " + error);
    g.host->Resize();
    content::BuiltWorld built = content::BuildWorld(g.world);
    if (engine::SceneObject* camera = built.camera.get()) content::FollowCharacter(*camera);
#ifdef SANDSWEEP_WEB_TEST_HOOKS
    app::InstallWebProbe(g.world);
#endif
    g.last = engine::WebHost::Now();
    engine::WebHost::RunLoop(Frame);
    return 0;
}
