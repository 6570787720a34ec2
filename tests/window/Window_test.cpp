// The desktop window on a private X server: it opens, draws the world and its interface, digging
// shows on the sand, a mouse drag steers, focus loss pauses, Escape quits, and the same frame is drawn
// the same way twice.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <array>
#include <cstdio>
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
#include "engine/prefs/sqlite/SqlitePrefStore.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/gles3/GlesRenderBackend.hpp"
#include "engine/gles3/GlesRenderer.hpp"
#include "engine/ui/Font.hpp"
#include "game/player/Player.hpp"
#include "tests/testkit/TempFolder.hpp"
#include "tests/window/WindowSession.hpp"
#include "tests/window/XvfbServer.hpp"

namespace {

using namespace windowtest;

// Pixels of the dug sand's dark brown in the picture.
int DugPixels(const std::vector<std::uint8_t>& p) {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Rgb c = At(p, x, y);
            if (c.r > c.g && c.g > c.b && c.r < 170 && c.r > 60 && c.b < 95 && c.r - c.b > 40) ++n;
        }
    return n;
}

}  // namespace

TEST(Window, DrawsTheWorldWithItsInterfaceOverIt) {
    START_XVFB_OR_SKIP(server);
    Session s;
    ASSERT_TRUE(s.Open());
    // Past the start-up cover, which lifts two seconds in.
    s.Frames(300);
    const auto picture = s.Pixels();
    ASSERT_EQ(picture.size(), static_cast<std::size_t>(kWidth * kHeight * 4));
    std::vector<int> seen;
    for (std::size_t i = 0; i < picture.size(); i += 4 * 97) {
        const int key = picture[i] << 16 | picture[i + 1] << 8 | picture[i + 2];
        if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
    }
    EXPECT_GT(seen.size(), 50u) << "the picture is nearly one colour";

    // The money counter in the top left: the interface changes that corner, and its coin is gold.
    s.Draw(false);
    const auto world = s.Pixels();
    int changed = 0, gold = 0;
    for (int y = 20; y < 70; ++y)
        for (int x = 15; x < 200; ++x) {
            const Rgb a = At(picture, x, y), b = At(world, x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30) ++changed;
            if (a.r > 220 && a.g > 160 && a.b < 90) ++gold;
        }
    EXPECT_GT(changed, 2000) << "the counter's corner looks as the world does without the interface";
    EXPECT_GT(gold, 100) << "no coin beside the money counter";
}

TEST(Window, DiggingInTheDemoShowsOnTheSand) {
    START_XVFB_OR_SKIP(server);
    Session s;
    ASSERT_TRUE(s.Open());
    app::DemoWalk demo;
    s.Frames(250, &demo);
    const int before = DugPixels(s.Pixels());
    s.Frames(450, &demo);
    const int after = DugPixels(s.Pixels());
    EXPECT_GT(after, before + 3000) << "dug sand before " << before << ", after " << after;
}

TEST(Window, AMouseDragSteersTheCharacter) {
    START_XVFB_OR_SKIP(server);
    Session s;
    ASSERT_TRUE(s.Open());
    s.Frames(150);
    const glm::vec3 start = game::Player::instance->transform().worldPosition();
    // Down low on the screen and up: the character walks along +z, away from the camera.
    PushMouse(SDL_MOUSEBUTTONDOWN, 270, 760);
    s.Frame();
    for (int i = 0; i < 70; ++i) {
        PushMouse(SDL_MOUSEMOTION, 270, 660);
        s.Frame();
    }
    const glm::vec3 moved = game::Player::instance->transform().worldPosition();
    EXPECT_GT(moved.z - start.z, 1.5f);
    EXPECT_LT(std::fabs(moved.x - start.x), 0.5f);
    PushMouse(SDL_MOUSEBUTTONUP, 270, 660);
    s.Frames(3);
    EXPECT_TRUE(engine::Input::Of(*s.world).fingers().empty());
}

TEST(Window, TouchesAreFingersWithTheirOwnIdsAndSteerToo) {
    START_XVFB_OR_SKIP(server);
    Session s;
    ASSERT_TRUE(s.Open());
    s.Frames(150);
    auto touch = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    };
    const glm::vec3 start = game::Player::instance->transform().worldPosition();
    // Normalised window coordinates from the top left: down low, then to the right.
    touch(SDL_FINGERDOWN, 7, 0.5f, 0.8f);
    s.Frame();
    const auto& fingers = engine::Input::Of(*s.world).fingers();
    ASSERT_EQ(fingers.size(), 1u);
    EXPECT_NE(fingers[0].id, engine::Input::kMouseFinger) << "a touch is not the mouse's finger";
    EXPECT_NEAR(fingers[0].screenPosition.x, 0.5f * kWidth, 1.0f);
    EXPECT_NEAR(fingers[0].screenPosition.y, 0.2f * kHeight, 1.0f) << "screen y runs up from the bottom";
    for (int i = 0; i < 70; ++i) {
        touch(SDL_FINGERMOTION, 7, 0.7f, 0.8f);
        s.Frame();
    }
    EXPECT_GT(game::Player::instance->transform().worldPosition().x - start.x, 1.5f);
    touch(SDL_FINGERUP, 7, 0.7f, 0.8f);
    s.Frames(3);
    EXPECT_TRUE(engine::Input::Of(*s.world).fingers().empty());
}

TEST(Window, LosingFocusPausesTheGameAndLiftsTheFinger) {
    START_XVFB_OR_SKIP(server);
    Session s;
    ASSERT_TRUE(s.Open());
    s.Frames(150);
    PushMouse(SDL_MOUSEBUTTONDOWN, 270, 760);
    s.Frames(2);
    ASSERT_EQ(engine::Input::Of(*s.world).fingers().size(), 1u);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    const double time = s.world->time().time;
    s.Frames(10);
    EXPECT_TRUE(s.host->paused());
    EXPECT_EQ(s.world->time().time, time) << "game time ran on while the window had no focus";
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&e);
    s.Frames(3);
    EXPECT_FALSE(s.host->paused());
    EXPECT_GT(s.world->time().time, time);
    EXPECT_TRUE(engine::Input::Of(*s.world).fingers().empty()) << "the held finger was not lifted";
}

TEST(Window, EscapeAndClosingTheWindowQuit) {
    START_XVFB_OR_SKIP(server);
    for (Uint32 type : {static_cast<Uint32>(SDL_KEYDOWN), static_cast<Uint32>(SDL_QUIT)}) {
        Session s;
        ASSERT_TRUE(s.Open());
        s.Frames(2);
        ASSERT_TRUE(s.running);
        SDL_Event e{};
        e.type = type;
        if (type == SDL_KEYDOWN) {
            e.key.keysym.sym = SDLK_ESCAPE;
            e.key.state = SDL_PRESSED;
        }
        SDL_PushEvent(&e);
        s.Frame();
        EXPECT_FALSE(s.running);
    }
}

TEST(Window, TheSameFrameIsDrawnTheSameTwiceAndKeepsTheSave) {
    START_XVFB_OR_SKIP(server);
    sandsweep_test::TempFolder folder;
    const std::string a = folder.File("a.png"), b = folder.File("b.png"), save = folder.File("save.sqlite");
    ASSERT_EQ(RunGame("--save " + save + " --demo --frames 220 --screenshot " + a), 0);
    ASSERT_EQ(RunGame("--memory-save --demo --frames 220 --screenshot " + b), 0);
    const std::string first = ReadAll(a), second = ReadAll(b);
    ASSERT_GT(first.size(), 1000u);
    EXPECT_TRUE(first == second) << "two runs of the same frames drew different pictures";
    // The window closed its store: the save holds what the run wrote.
    auto store = engine::SqlitePrefStore::Open(save);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->HasKey("CurrentLevel"));
}

TEST(Window, WithoutADisplayTheGameRunsHeadless) {
    // No server here: the executable finds no display and keeps to the headless host.
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(SANDSWEEP_BINARY) + " --memory-save --frames 5 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
    const int status = pclose(pipe);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << output;
    EXPECT_NE(output.find("no display, running headless"), std::string::npos) << output;
    EXPECT_NE(output.find("stopped after 5 frames"), std::string::npos) << output;
    // A picture needs the window: refused clearly.
    EXPECT_NE(RunGame("--memory-save --frames 5 --screenshot x.png --headless"), 0);
}

// The autoplayer, the input record and the state dump work on the window host as on the headless one.
TEST(Window, TheBotPlaysInTheWindowAndLeavesItsRecordAndDump) {
    START_XVFB_OR_SKIP(server);
    sandsweep_test::TempFolder folder;
    const std::string record = folder.File("run.record"), dump = folder.File("state.json");
    // 700 frames do not finish the level: the bot says so with status 1, after writing both files.
    EXPECT_EQ(RunGame("--memory-save --bot --frames 700 --record " + record + " --dump-state " + dump), 1);
    const nlohmann::json state = nlohmann::json::parse(ReadAll(dump), nullptr, false);
    ASSERT_FALSE(state.is_discarded());
    EXPECT_NEAR(state["gameTime"].get<double>(), 10.0, 0.01);
    ASSERT_FALSE(state["treasuresCollected"].empty()) << "the bot walked to the first treasure";
    EXPECT_EQ(state["treasuresCollected"][0], 3);
    const std::string events = ReadAll(record);
    EXPECT_EQ(events.rfind("# sandsweep input record", 0), 0u);
    EXPECT_NE(events.find(" down 0 "), std::string::npos) << "the bot's finger went down";
    EXPECT_NE(events.find("# frames 700"), std::string::npos);
}
