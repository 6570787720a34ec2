// Routines: resumable functions as C++20 coroutines, started on a component and resumed by the world's
// frame loop. A routine function is a member function returning Routine that takes its parameters by
// value (the coroutine frame outlives the caller's references).
//
//   Routine Door::IEOpen(float seconds) {
//       co_await WaitSeconds(seconds);   // scaled time
//       co_await NextFrame();
//       co_await IEFade();               // nested: runs at once, this one waits until it ends
//       co_await StartRoutine(IEOther()); // separately started: wait until it ends
//   }
//
// GCC 12 destroys twice a lambda that captures by value something with a destructor (a string, a
// handle) when the lambda is a temporary inside a co_await operand. Name such a lambda first, or
// capture by reference: `auto ready = [name] {...}; co_await WaitUntil(ready);`.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Coroutine.hpp"
#include "engine/core/Ref.hpp"

namespace engine {

class Component;
class World;
class RoutineScheduler;
struct RoutineState;

// Names a started routine; empty when the start was refused.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        coro::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        coro::coroutine_handle<> continuation;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from size-class free lists, so starting a routine in steady play allocates nothing.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };

    // Awaiting a routine runs it nested: its first step runs at once and the caller resumes when it ends.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        coro::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : h_(std::exchange(other.h_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            h_ = std::exchange(other.h_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    NestedAwaiter operator co_await() & noexcept { return {h_}; }
    NestedAwaiter operator co_await() && noexcept { return {h_}; }

    bool valid() const { return static_cast<bool>(h_); }

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : h_(h) {}
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle release() { return std::exchange(h_, {}); }
    Handle h_;
};

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, UnscaledSeconds, Until, Routine };

struct RoutineState {
    std::uint64_t id = 0;
    RoutineScheduler* scheduler = nullptr;
    Component* owner = nullptr;
    Routine::Handle root;
    Routine::Handle leaf;
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    std::uint64_t frameIssued = 0;
    std::function<bool()> predicate;
    std::uint64_t waitingFor = 0;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
    // In its owner's list of routines that have not finished, in start order.
    bool linked = false;
    RoutineState* ownerPrev = nullptr;
    RoutineState* ownerNext = nullptr;
};

// Owned by the world; resumes routines at their points of the frame.
class RoutineScheduler {
public:
    explicit RoutineScheduler(World& world) : world_(world) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    // Costs what the owner's own routines cost, whatever else runs.
    void StopAll(const Component& owner);
    // The owner is going: its routines no longer name it (called once they have been stopped).
    void Forget(const Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t RunningCount() const;

    // Next-frame, time and condition waits (after the frame hooks).
    void ResumeFrame();
    // End-of-frame waits.
    void ResumeEndOfFrame();
    // Drops finished routines; called once a frame when nothing is being resumed.
    void Compact();

    World& world() const { return world_; }

private:
    friend struct WaitAwaiter;
    friend struct RoutineWaitAwaiter;
    RoutineState* Find(std::uint64_t id) const;
    void Resume(RoutineState& state);
    void Finish(RoutineState& state);
    static void Unlink(RoutineState& state);

    World& world_;
    std::vector<std::unique_ptr<RoutineState>> states_;
    // Dropped states, kept for the next starts.
    std::vector<std::unique_ptr<RoutineState>> spare_;
    std::vector<std::uint64_t> endOfFrameBatch_;
    std::uint64_t nextId_ = 1;
    // How many routines wait for another to end; lets Finish skip its scan in the common case.
    std::size_t routineWaiters_ = 0;
};

// The waits a routine can await.
struct WaitAwaiter {
    WaitKind kind;
    double amount = 0.0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct RoutineWaitAwaiter {
    RoutineHandle target;
    bool await_ready() const noexcept { return !target; }
    bool await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Answers the component a routine runs on, without suspending: lets free routines (utility
// transitions) reach the world's time.
struct OwnerAwaiter {
    Component* owner = nullptr;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) noexcept;
    Component& await_resume() const noexcept { return *owner; }
};
inline OwnerAwaiter ThisRoutineOwner() { return {}; }

inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0.0, {}}; }
inline WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0.0, {}}; }
inline WaitAwaiter WaitSeconds(float seconds) { return {WaitKind::Seconds, seconds, {}}; }
inline WaitAwaiter WaitSecondsUnscaled(float seconds) { return {WaitKind::UnscaledSeconds, seconds, {}}; }
// Checked once a frame, from the next frame on.
inline WaitAwaiter WaitUntil(std::function<bool()> condition) { return {WaitKind::Until, 0.0, std::move(condition)}; }
inline WaitAwaiter WaitWhile(std::function<bool()> condition) {
    return {WaitKind::Until, 0.0, [c = std::move(condition)] { return !c(); }};
}
// Awaiting a handle waits until that separately started routine ends (at once when it already has).
inline RoutineWaitAwaiter operator co_await(RoutineHandle handle) { return {handle}; }

}  // namespace engine
