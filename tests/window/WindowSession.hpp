// A game in a real window on the test's private X server, as the executable runs it, stepped by
// fixed frames; with the mouse events and pixel reads the window tests share.
#pragma once
#include <SDL2/SDL.h>
#include <stb/stb_image_write.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/Demo.hpp"
#include "content/WorldBuilder.hpp"
#include "content/look/GameLooks.hpp"
#include "engine/core/Statics.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/sdl/SdlHost.hpp"
#include "engine/prefs/MemoryPrefStore.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/gles3/GlesRenderBackend.hpp"
#include "engine/gles3/GlesRenderer.hpp"
#include "engine/ui/Font.hpp"
#include "game/util/CameraFollow.hpp"

namespace windowtest {

inline constexpr int kWidth = 540, kHeight = 960;

// One game in a window, as the executable runs it, stepped by fixed frames.
struct Session {
    engine::MemoryPrefStore store;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<engine::SdlHost> host;
    std::unique_ptr<engine::gles3::GlesRenderer> renderer;
    engine::draw::DrawList list;
    bool running = true;
    // The window's size when it opens.
    int width = kWidth, height = kHeight;

    bool Open() {
        engine::Statics::ResetAll();
        engine::Prefs::Install(&store);
        world = std::make_unique<engine::World>(1);
        engine::WindowSettings settings;
        settings.width = width;
        settings.height = height;
        settings.vsync = false;
        settings.audio = false;
        std::string error;
        host = engine::SdlHost::Open(*world, settings, &error);
        if (!host) {
            ADD_FAILURE() << error;
            return false;
        }
        renderer = std::make_unique<engine::gles3::GlesRenderer>();
        if (!renderer->Init(&error)) {
            ADD_FAILURE() << error;
            return false;
        }
        if (auto font = engine::Font::Default())
            renderer->SetFontAtlas(font->atlas(), font->atlasWidth(), font->atlasHeight());
        auto backend = std::make_unique<engine::gles3::GlesRenderBackend>();
        if (!backend->Init(&error)) {
            ADD_FAILURE() << error;
            return false;
        }
        engine::RenderDevice::Install(*world, std::move(backend));
        content::BuiltWorld built = content::BuildWorld(*world);
        built.camera->AddComponent<game::CameraFollow>().Snap();
        return true;
    }
    ~Session() {
        world.reset();
        renderer.reset();
        host.reset();
        engine::Prefs::Install(nullptr);
    }
    void Frame(app::DemoWalk* demo = nullptr) {
        running = host->PumpEvents() && running;
        const glm::ivec2 size = host->drawableSize();
        if (demo) demo->Step(*world, size.x, size.y);
        if (!host->paused()) world->Frame(1.0f / 70.0f);
        Draw(true);
    }
    void Draw(bool withInterface) {
        const glm::ivec2 size = host->drawableSize();
        list.Clear();
        if (withInterface) {
            content::GatherFrame(*world, size.x, size.y, list);
        } else {
            engine::draw::SetCamera(*world, size.x, size.y, list);
            engine::draw::GatherWorld(*world, content::GameLooks(), list);
            content::GatherGame(*world, list);
        }
        renderer->Render(list, size.x, size.y);
    }
    void Frames(int n, app::DemoWalk* demo = nullptr) {
        for (int i = 0; i < n; ++i) Frame(demo);
    }
    std::vector<std::uint8_t> Pixels() const {
        std::vector<std::uint8_t> rgba;
        const glm::ivec2 size = host->drawableSize();
        engine::gles3::GlesRenderer::ReadPixels(size.x, size.y, rgba);
        return rgba;
    }
};

struct Rgb {
    int r, g, b;
};
inline Rgb At(const std::vector<std::uint8_t>& p, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
    return {p[i], p[i + 1], p[i + 2]};
}

inline void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.windowID = 1;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.button.windowID = 1;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    SDL_PushEvent(&e);
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline int RunGame(const std::string& args) {
    const std::string command = std::string(SANDSWEEP_BINARY) + " " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A tap of the left button at a window point (y down from the top), as a finger's down and up.
inline void PushTap(int x, int y) {
    PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    PushMouse(SDL_MOUSEBUTTONUP, x, y);
}

// With SANDSWEEP_WINDOW_PICTURES set to a folder, a window test also saves what it looked at there
// under the name given (how the pictures of the docs are made); without it, nothing is written.
inline void SavePicture(const std::vector<std::uint8_t>& rgba, const char* name) {
    const char* folder = std::getenv("SANDSWEEP_WINDOW_PICTURES");
    if (!folder || !*folder) return;
    const std::string path = std::string(folder) + "/" + name;
    EXPECT_NE(stbi_write_png(path.c_str(), kWidth, kHeight, 4, rgba.data(), kWidth * 4), 0) << path;
}

}  // namespace windowtest
