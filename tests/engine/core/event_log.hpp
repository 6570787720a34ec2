// Shared helpers for the engine core tests: a component that writes every hook it receives into a
// shared log, so a test can read back the exact order in which the world called them.
#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace core_test {

using Events = std::vector<std::string>;

inline constexpr float kFrame70 = 1.0f / 70.0f;

// Logs "<label>.<Hook>" for every lifecycle hook; optional actions run after the entry is written so a
// test can make a hook do something (destroy, create, start a routine) at a precise point of the frame.
class Recorder : public engine::Component {
public:
    Recorder(Events& log, std::string label) : log_(&log), label_(std::move(label)) {}

    void OnCreate() override { Put("OnCreate"); }
    void OnSwitchedOn() override { Put("OnSwitchedOn"); }
    void OnFirstFrame() override {
        Put("OnFirstFrame");
        if (onFirstFrame) onFirstFrame(*this);
    }
    void OnPhysicsStep() override {
        if (logPhysics) Put("OnPhysicsStep");
        ++physicsSteps;
    }
    void OnFrame() override {
        Put("OnFrame");
        ++frames;
        if (onFrame) onFrame(*this);
    }
    void OnLateFrame() override {
        Put("OnLateFrame");
        if (onLateFrame) onLateFrame(*this);
    }
    void OnSwitchedOff() override { Put("OnSwitchedOff"); }
    void OnRemoved() override { Put("OnRemoved"); }

    // Waits once, then logs `what`: lets a test see where in the frame each kind of wait resumes.
    engine::Routine IELogAfter(engine::WaitAwaiter wait, std::string what) {
        co_await wait;
        Put(what);
    }

    void Put(std::string_view what) { log_->push_back(label_ + "." + std::string(what)); }
    const std::string& label() const { return label_; }

    std::function<void(Recorder&)> onFirstFrame;
    std::function<void(Recorder&)> onFrame;
    std::function<void(Recorder&)> onLateFrame;
    // Off by default: steps come and go with frame length, and most tests are about other hooks.
    bool logPhysics = false;
    int physicsSteps = 0;
    int frames = 0;

private:
    Events* log_;
    std::string label_;
};

inline std::size_t Count(const Events& log, std::string_view entry) {
    return static_cast<std::size_t>(std::count(log.begin(), log.end(), entry));
}

// Position of the first occurrence, or -1.
inline long IndexOf(const Events& log, std::string_view entry) {
    auto it = std::find(log.begin(), log.end(), entry);
    return it == log.end() ? -1 : static_cast<long>(it - log.begin());
}

// The entries written by one label, in order.
inline Events Of(const Events& log, std::string_view label) {
    Events out;
    const std::string prefix = std::string(label) + ".";
    for (const auto& e : log)
        if (e.rfind(prefix, 0) == 0) out.push_back(e.substr(prefix.size()));
    return out;
}

inline void RunFrames(engine::World& world, int frames, float seconds = kFrame70) {
    for (int i = 0; i < frames; ++i) world.Frame(seconds);
}

inline std::size_t ErrorCount() {
    const auto& entries = engine::Log::Entries();
    return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [](const engine::LogEntry& e) {
        return e.level == engine::LogLevel::Error;
    }));
}

}  // namespace core_test
