// The kit every test builds on.
//
//   testkit::TestWorld t;          // fresh process statics, empty engine log, an in-memory store
//   t.BuildGame();                 // the game's real world (optional)
//   t.Frames(3);                   // three frames of the host's frame time (1/70 s unless set)
//   t.Seconds(2.0);                // as many frames as make two seconds
//   t.Frame(0.35f);                // one frame of a chosen length
//   t.prefs.GetInt("CurrentLevel");
//
// A test that needs a real save file installs its own store with UseStore().
#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/World.hpp"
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

    engine::MemoryPrefStore prefs;

private:
    // Runs before the world is made and after it is gone (members are destroyed in reverse order),
    // so the world's tear-down hooks still find the store.
    struct Reset {
        Reset();
        ~Reset();
    } reset_;

public:
    engine::World world;
    engine::HeadlessHost host;
};

}  // namespace testkit
