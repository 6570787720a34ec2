#include "engine/core/Component.hpp"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <new>

#include "engine/core/World.hpp"

namespace engine {

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define SANDSWEEP_COMPONENTS_FROM_THE_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SANDSWEEP_COMPONENTS_FROM_THE_HEAP 1
#endif
#endif

#ifndef SANDSWEEP_COMPONENTS_FROM_THE_HEAP
// Shelves of equal-sized slots, one shelf per size (a multiple of 8: a component holds pointers),
// filled block by block and refilled from the slots given back. Blocks are never returned: the
// shelves last as long as the process. Every size is a multiple of its type's alignment, and blocks
// start 16-aligned, so a slot of a type aligned to 16 is too.
class ComponentShelves {
public:
    static ComponentShelves& Shared() {
        // Never destroyed: a component may be freed by another static's destructor.
        static ComponentShelves* shelves = new ComponentShelves;
        return *shelves;
    }
    void* Take(std::size_t size) {
        if (size == 0 || size > kLargest || size % kGrain != 0) return ::operator new(size);
        std::lock_guard<std::mutex> lock(mutex_);
        Shelf& shelf = shelves_[size / kGrain];
        if (Slot* slot = shelf.free) {
            shelf.free = slot->next;
            return slot;
        }
        if (shelf.end - shelf.next < static_cast<std::ptrdiff_t>(size)) {
            const std::size_t bytes = std::max(kBlock, 16 * size);
            shelf.next = static_cast<char*>(::operator new(bytes));
            shelf.end = shelf.next + bytes;
        }
        void* slot = shelf.next;
        shelf.next += size;
        return slot;
    }
    void Give(void* memory, std::size_t size) {
        if (!memory) return;
        if (size == 0 || size > kLargest || size % kGrain != 0) {
            ::operator delete(memory);
            return;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        Shelf& shelf = shelves_[size / kGrain];
        Slot* slot = static_cast<Slot*>(memory);
        slot->next = shelf.free;
        shelf.free = slot;
    }

private:
    static constexpr std::size_t kGrain = 8;
    static constexpr std::size_t kLargest = 1024;
    static constexpr std::size_t kBlock = 64 * 1024;
    struct Slot {
        Slot* next;
    };
    struct Shelf {
        Slot* free = nullptr;
        char* next = nullptr;
        char* end = nullptr;
    };
    std::mutex mutex_;
    Shelf shelves_[kLargest / kGrain + 1];
};
#endif

}  // namespace

void* Component::operator new(std::size_t size) {
#ifdef SANDSWEEP_COMPONENTS_FROM_THE_HEAP
    // The sanitizer's own heap, so a component used after it is freed is still caught.
    return ::operator new(size);
#else
    return ComponentShelves::Shared().Take(size);
#endif
}

void Component::operator delete(void* memory, std::size_t size) noexcept {
#ifdef SANDSWEEP_COMPONENTS_FROM_THE_HEAP
    ::operator delete(memory, size);
#else
    ComponentShelves::Shared().Give(memory, size);
#endif
}

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }
const std::string& Component::name() const { return owner_->name(); }

void Component::SetEnabled(bool enabled) {
    enabled_ = enabled;
    UpdateRunning();
}

void Component::UpdateRunning() {
    bool want = created_ && enabled_ && !destroying_ && owner_->active();
    if (want == running_) return;
    running_ = want;
    if (want && !firstFrameDone_) world().QueueFirstFrame(*this);
    if (want)
        OnSwitchedOn();
    else
        OnSwitchedOff();
}

RoutineHandle Component::StartRoutine(Routine routine) { return world().routines().Start(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { world().routines().Stop(handle); }
void Component::StopAllRoutines() { world().routines().StopAll(*this); }
bool Component::IsRoutineRunning(RoutineHandle handle) const { return world().routines().IsRunning(handle); }

}  // namespace engine
