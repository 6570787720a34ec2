// The kit every test builds on.
//
//   testkit::TestWorld t;          // fresh process statics, empty engine log, an in-memory store
//   t.BuildGame();                 // the game's real world (optional)
//   t.Frames(3);                   // three frames of the host's frame time (1/70 s unless set)
//   t.Seconds(2.0);                // as many frames as make two seconds
//   t.Frame(0.35f);                // one frame of a chosen length
//   t.prefs.GetInt("CurrentLevel");
//
// Fingers and keys (screen pixels from the bottom left). Each call queues its events and runs one frame,
// so the handlers have run when it returns:
//   t.FingerDown(0, {540, 960});   // down frame
//   t.FingerMove(0, {600, 960});
//   t.FingerUp(0);                 // lifts where the finger last was (FingerUp(0, pos) to move it first)
//   t.Tap(0, {540, 960});          // down, then up: two frames
//   t.Drag(0, from, to, 10);       // down at from, 10 frames of moves ending at to, up at to: 12 frames
//   t.PressKey(engine::Key::Space);   // Pressed is true when it returns; the key comes up next frame
//   t.HoldKey(engine::Key::Left); ... t.ReleaseKey(engine::Key::Left);
//   t.input();                     // the world's input, to queue several events for one frame
//
// A test that needs a real save file installs its own store with UseStore().
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>

#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/headless/HeadlessHost.hpp"
#include "engine/prefs/MemoryPrefStore.hpp"

namespace testkit {

class TestWorld {
public:
    explicit TestWorld(std::uint64_t seed = 1, float frameTime = engine::HeadlessHost::kDefaultFrameTime);
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    // Builds the game's world from content, as the executable does.
    void BuildGame();
    // Replaces the in-memory store for the rest of this test (the store must outlive the TestWorld).
    void UseStore(engine::PrefStore& store);

    void Frames(std::uint64_t n) { host.RunFrames(n); }
    void Frame(float seconds) { world.Frame(seconds); }
    std::uint64_t Seconds(double seconds) { return host.RunSeconds(seconds); }
    // Frames until the predicate holds, at most maxFrames; answers whether it held.
    template <class F>
    bool FramesUntil(F&& predicate, std::uint64_t maxFrames = 10000) {
        for (std::uint64_t i = 0; i < maxFrames; ++i) {
            if (predicate()) return true;
            host.Step();
        }
        return predicate();
    }

    engine::Input& input() { return engine::Input::Of(world); }
    void FingerDown(int id, glm::vec2 screenPosition);
    void FingerMove(int id, glm::vec2 screenPosition);
    void FingerUp(int id);
    void FingerUp(int id, glm::vec2 screenPosition);
    void Tap(int id, glm::vec2 screenPosition);
    // frames >= 1: the i-th move is at from + (to - from) * i / frames.
    void Drag(int id, glm::vec2 from, glm::vec2 to, int frames);
    void PressKey(engine::Key key);
    void HoldKey(engine::Key key);
    void ReleaseKey(engine::Key key);

    engine::MemoryPrefStore prefs;

private:
    // Runs before the world is made and after it is gone (members are destroyed in reverse order),
    // so the world's tear-down hooks still find the store.
    struct Reset {
        Reset();
        ~Reset();
    } reset_;
    // Where each finger was last put, for lifting it without naming a position.
    std::map<int, glm::vec2> fingerPositions_;

public:
    engine::World world;
    engine::HeadlessHost host;
};

}  // namespace testkit
