#include "engine/core/Routine.hpp"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <exception>

#include "engine/core/Component.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace engine {
namespace {
// Time waits compare doubles that were summed from float frame times; without a little slack a wait
// of 0.5 s at 1/70 s frames would end one frame late on rounding alone.
constexpr double kTimeSlack = 1e-6;
}  // namespace

namespace {

// Coroutine frames by size class (64-byte steps up to 4 KiB), each class a free list threaded
// through the frames it holds. Frames are never given back to the heap; a game starts the same few
// routine kinds over and over, so the lists stay short. Under AddressSanitizer every frame comes
// from the heap, so a frame used after it ended is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif
#else
constexpr bool kPoolFrames = true;
#endif
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kFrameClasses = 64;

struct FreeFrame {
    FreeFrame* next;
};

FreeFrame*& FreeFrames(std::size_t sizeClass) {
    thread_local FreeFrame* lists[kFrameClasses] = {};
    return lists[sizeClass];
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t sizeClass = (size + kFrameGrain - 1) / kFrameGrain;
    if (!kPoolFrames || sizeClass >= kFrameClasses) return ::operator new(size);
    FreeFrame*& head = FreeFrames(sizeClass);
    if (FreeFrame* frame = head) {
        head = frame->next;
        return frame;
    }
    return ::operator new(sizeClass* kFrameGrain);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t sizeClass = (size + kFrameGrain - 1) / kFrameGrain;
    if (!kPoolFrames || sizeClass >= kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    FreeFrame*& head = FreeFrames(sizeClass);
    auto* freed = static_cast<FreeFrame*>(frame);
    freed->next = head;
    head = freed;
}

coro::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        // A nested routine ended: its caller continues in the same step.
        p.state->leaf = Handle::from_address(p.continuation.address());
        return p.continuation;
    }
    return coro::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine threw: ") + e.what());
    } catch (...) {
        Log::Error("routine threw an unknown exception");
    }
    // Game code does not throw; a routine that does is a programming error.
    std::fprintf(stderr, "fatal: exception escaped a routine\n");
    std::terminate();
}

coro::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    promise_type& cp = child.promise();
    cp.state = parent.promise().state;
    cp.continuation = parent;
    cp.state->leaf = child;
    return child;
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    RoutineState& s = *h.promise().state;
    const Time& t = s.scheduler->world().time();
    s.wait = kind;
    s.frameIssued = t.frameCount;
    if (kind == WaitKind::Seconds) s.until = t.time + amount;
    if (kind == WaitKind::UnscaledSeconds) s.until = t.unscaledTime + amount;
    if (kind == WaitKind::Until) s.predicate = std::move(predicate);
}

bool OwnerAwaiter::await_suspend(Routine::Handle h) noexcept {
    owner = h.promise().state->owner;
    return false;
}

bool RoutineWaitAwaiter::await_suspend(Routine::Handle h) {
    RoutineState& s = *h.promise().state;
    if (!s.scheduler->IsRunning(target)) return false;
    s.wait = WaitKind::Routine;
    s.waitingFor = target.id;
    ++s.scheduler->routineWaiters_;
    s.frameIssued = s.scheduler->world().time().frameCount;
    return true;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : states_)
        if (!s->finished && s->root) s->root.destroy();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.valid()) return {};
    if (!owner.sceneObject().active()) {
        Log::Error("Routine couldn't be started because the object '" + owner.sceneObject().name() + "' is inactive");
        return {};
    }
    std::unique_ptr<RoutineState> state;
    if (spare_.empty()) {
        state = std::make_unique<RoutineState>();
    } else {
        state = std::move(spare_.back());
        spare_.pop_back();
        *state = RoutineState{};
    }
    state->id = nextId_++;
    state->scheduler = this;
    state->owner = &owner;
    state->root = routine.release();
    state->leaf = state->root;
    state->root.promise().state = state.get();
    RoutineState& s = *state;
    states_.push_back(std::move(state));
    // At the end of the owner's list: the list stays in start order, which is id order.
    s.linked = true;
    s.ownerPrev = owner.routinesTail_;
    if (owner.routinesTail_)
        owner.routinesTail_->ownerNext = &s;
    else
        owner.routinesHead_ = &s;
    owner.routinesTail_ = &s;
    Resume(s);
    return {s.id};
}

RoutineState* RoutineScheduler::Find(std::uint64_t id) const {
    if (id == 0) return nullptr;
    // Ids grow with the vector's order, so a binary search finds the state.
    auto it = std::lower_bound(states_.begin(), states_.end(), id,
                               [](const std::unique_ptr<RoutineState>& s, std::uint64_t v) { return s->id < v; });
    return it != states_.end() && (*it)->id == id ? it->get() : nullptr;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    const RoutineState* s = Find(handle.id);
    return s && !s->finished && !s->stopRequested;
}

std::size_t RoutineScheduler::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(states_.begin(), states_.end(), [](const auto& s) { return !s->finished && !s->stopRequested; }));
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    RoutineState* s = Find(handle.id);
    if (!s || s->finished) return;
    s->stopRequested = true;
    // A routine that stops itself runs on to its next wait; it is dropped when control comes back here.
    if (!s->running) Finish(*s);
}

void RoutineScheduler::StopAll(const Component& owner) {
    // In start order, each routine once, as a walk of every routine would: stopping one may resume
    // its waiters, and they may start or stop routines of this owner. A stopped routine leaves the
    // list unless it is the one running, so the walk from the head skips only running ones.
    std::uint64_t done = 0;
    for (;;) {
        RoutineState* s = owner.routinesHead_;
        while (s && s->id <= done) s = s->ownerNext;
        if (!s) return;
        done = s->id;
        Stop({s->id});
    }
}

void RoutineScheduler::Unlink(RoutineState& s) {
    if (!s.linked) return;
    s.linked = false;
    const Component& owner = *s.owner;
    if (s.ownerPrev)
        s.ownerPrev->ownerNext = s.ownerNext;
    else
        owner.routinesHead_ = s.ownerNext;
    if (s.ownerNext)
        s.ownerNext->ownerPrev = s.ownerPrev;
    else
        owner.routinesTail_ = s.ownerPrev;
    s.ownerPrev = s.ownerNext = nullptr;
}

void RoutineScheduler::Forget(const Component& owner) {
    for (RoutineState* s = owner.routinesHead_; s;) {
        RoutineState* next = s->ownerNext;
        s->linked = false;
        s->ownerPrev = s->ownerNext = nullptr;
        s = next;
    }
    owner.routinesHead_ = owner.routinesTail_ = nullptr;
}

void RoutineScheduler::Resume(RoutineState& s) {
    if (s.wait == WaitKind::Routine) --routineWaiters_;
    s.wait = WaitKind::None;
    s.predicate = nullptr;
    s.running = true;
    s.leaf.resume();
    s.running = false;
    if (s.root.done() || s.stopRequested) Finish(s);
}

void RoutineScheduler::Finish(RoutineState& s) {
    if (s.finished) return;
    s.finished = true;
    Unlink(s);
    if (s.wait == WaitKind::Routine) --routineWaiters_;
    s.wait = WaitKind::None;
    s.predicate = nullptr;
    if (s.root) s.root.destroy();
    s.root = {};
    s.leaf = {};
    const std::uint64_t id = s.id;
    // Whoever waited for this routine continues now, in the same step, as if it had been nested.
    for (std::size_t i = 0; i < states_.size() && routineWaiters_ > 0; ++i) {
        RoutineState& w = *states_[i];
        if (!w.finished && !w.running && w.wait == WaitKind::Routine && w.waitingFor == id) Resume(w);
    }
}

void RoutineScheduler::ResumeFrame() {
    const Time& t = world_.time();
    for (std::size_t i = 0; i < states_.size(); ++i) {
        RoutineState& s = *states_[i];
        if (s.finished || s.running || s.frameIssued >= t.frameCount) continue;
        bool due = false;
        switch (s.wait) {
            case WaitKind::NextFrame:
                due = true;
                break;
            case WaitKind::Seconds:
                due = t.time + kTimeSlack >= s.until;
                break;
            case WaitKind::UnscaledSeconds:
                due = t.unscaledTime + kTimeSlack >= s.until;
                break;
            case WaitKind::Until:
                due = s.predicate && s.predicate();
                break;
            default:
                break;
        }
        if (due) Resume(*states_[i]);
    }
}

void RoutineScheduler::ResumeEndOfFrame() {
    // Routines that ask for the end of the frame while this runs wait for the next one.
    endOfFrameBatch_.clear();
    for (const auto& s : states_)
        if (!s->finished && s->wait == WaitKind::EndOfFrame) endOfFrameBatch_.push_back(s->id);
    for (std::uint64_t id : endOfFrameBatch_) {
        RoutineState* s = Find(id);
        if (s && !s->finished && !s->running && s->wait == WaitKind::EndOfFrame) Resume(*s);
    }
}

void RoutineScheduler::Compact() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i]->finished)
            spare_.push_back(std::move(states_[i]));
        else
            states_[out++] = std::move(states_[i]);
    }
    states_.resize(out);
}

}  // namespace engine
