// A callable holder like std::function that keeps callables of up to `Capacity` bytes in place, so
// storing a callback with a few captures (a handle, a pointer or two) allocates nothing. Larger ones
// go to the heap. Depends on nothing.
#pragma once
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, std::size_t Capacity = 48>
class InlineFunction;

// ops_ says what storage_ holds: null means empty, otherwise it points to the table for the stored
// type, and storage_ holds either the callable itself or a pointer to one on the heap. When
// filling, ops_ is set last.
template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
public:
    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}
    // The holder's own type is excluded, so copying a non-const InlineFunction picks the copy
    // constructor instead of wrapping one holder inside another.
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, InlineFunction> &&
                                                std::is_invocable_r_v<R, std::decay_t<F>&, Args...>>>
    InlineFunction(F&& f) {
        Assign(std::forward<F>(f));
    }
    InlineFunction(const InlineFunction& other) { CopyFrom(other); }
    InlineFunction(InlineFunction&& other) noexcept { MoveFrom(other); }
    InlineFunction& operator=(const InlineFunction& other) {
        if (this != &other) {
            // Reset leaves ops_ null before the copy starts, so a copy that throws leaves this
            // holder empty rather than naming a callable already destroyed.
            Reset();
            CopyFrom(other);
        }
        return *this;
    }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    ~InlineFunction() { Reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    // The holder must not be empty, as ops_ is read without a check; test it with operator bool
    // first.
    R operator()(Args... args) const { return ops_->call(Target(), std::forward<Args>(args)...); }

private:
    struct Ops {
        R (*call)(void* target, Args&&... args);
        // Builds the callable at `to` from the one at `from`, moving (and destroying the source) or copying.
        void (*move)(void* from, void* to);
        void (*copy)(const void* from, void* to);
        void (*destroy)(void* target);
    };

    // Moving a holder is noexcept, so a callable whose move may throw goes to the heap, where a
    // move only hands over the pointer. With the default capacity on a 64-bit host, a lambda
    // capturing six pointers (48 bytes) stays in place and one with seven does not.
    template <class F>
    static constexpr bool kFits = sizeof(F) <= Capacity &&
                                  alignof(F) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<F>;

    template <class F>
    static const Ops* OpsFor() {
        if constexpr (kFits<F>) {
            static const Ops ops{[](void* t, Args&&... args) -> R {
                                     return (*static_cast<F*>(t))(std::forward<Args>(args)...);
                                 },
                                 [](void* from, void* to) {
                                     new (to) F(std::move(*static_cast<F*>(from)));
                                     // The source ends here, which is why MoveFrom clears
                                     // other.ops_ without calling destroy.
                                     static_cast<F*>(from)->~F();
                                 },
                                 [](const void* from, void* to) { new (to) F(*static_cast<const F*>(from)); },
                                 [](void* t) { static_cast<F*>(t)->~F(); }};
            return &ops;
        } else {
            // The buffer holds a pointer to the callable on the heap.
            static const Ops ops{[](void* t, Args&&... args) -> R {
                                     return (**static_cast<F**>(t))(std::forward<Args>(args)...);
                                 },
                                 [](void* from, void* to) {
                                     *static_cast<F**>(to) = *static_cast<F**>(from);
                                     *static_cast<F**>(from) = nullptr;
                                 },
                                 [](const void* from, void* to) {
                                     *static_cast<F**>(to) = new F(**static_cast<F* const*>(from));
                                 },
                                 [](void* t) { delete *static_cast<F**>(t); }};
            return &ops;
        }
    }

    template <class F>
    void Assign(F&& f) {
        using D = std::decay_t<F>;
        // A null function pointer leaves the holder empty, so operator bool answers false for it.
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
            if (!f) return;
        }
        if constexpr (kFits<D>)
            new (storage_) D(std::forward<F>(f));
        else
            *reinterpret_cast<D**>(storage_) = new D(std::forward<F>(f));
        ops_ = OpsFor<D>();
    }
    void CopyFrom(const InlineFunction& other) {
        if (!other.ops_) return;
        other.ops_->copy(other.storage_, storage_);
        ops_ = other.ops_;
    }
    void MoveFrom(InlineFunction& other) {
        if (!other.ops_) return;
        other.ops_->move(other.storage_, storage_);
        ops_ = other.ops_;
        other.ops_ = nullptr;
    }
    void Reset() {
        if (ops_) ops_->destroy(storage_);
        ops_ = nullptr;
    }
    // The stored callable is called as non-const even through a const holder, so a mutable lambda
    // can change its captures.
    void* Target() const { return const_cast<unsigned char*>(storage_); }

    // At least one pointer wide, so the heap case fits even with a Capacity of 1.
    alignas(std::max_align_t) unsigned char storage_[Capacity < sizeof(void*) ? sizeof(void*) : Capacity];
    const Ops* ops_ = nullptr;
};

}  // namespace engine
