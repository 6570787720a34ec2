// A generic object pool: create, take, return and destroy callbacks, a check against returning an
// element twice, a default capacity and a maximum number of idle elements kept. The check costs the
// same however many elements are idle.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"

namespace engine {

template <class T>
class ObjectPool {
public:
    struct Callbacks {
        std::function<T()> create;
        std::function<void(T&)> onTake;
        std::function<void(T&)> onReturn;
        std::function<void(T&)> onDestroy;
    };

    explicit ObjectPool(Callbacks callbacks, bool collectionCheck = true, std::size_t defaultCapacity = 10,
                        std::size_t maxSize = 10000)
        : cb_(std::move(callbacks)), collectionCheck_(collectionCheck), maxSize_(std::max<std::size_t>(1, maxSize)) {
        idle_.reserve(defaultCapacity);
    }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    ~ObjectPool() { Clear(); }

    T Take() {
        T item;
        if (idle_.empty()) {
            item = cb_.create();
            ++countAll_;
        } else {
            item = idle_.back();
            idle_.pop_back();
            if (collectionCheck_) idleSet_.Erase(item);
        }
        if (cb_.onTake) cb_.onTake(item);
        return item;
    }

    // Refused (false, error logged) when the element is already back in the pool: returning it twice
    // would hand the same element to two takers later.
    bool Return(T item) {
        if (collectionCheck_ && idleSet_.Contains(item)) {
            Log::Error("object pool: an element was returned that is already in the pool");
            return false;
        }
        if (cb_.onReturn) cb_.onReturn(item);
        if (idle_.size() < maxSize_) {
            idle_.push_back(item);
            if (collectionCheck_) idleSet_.Insert(item);
        } else {
            --countAll_;
            if (cb_.onDestroy) cb_.onDestroy(item);
        }
        return true;
    }

    // Takes in an element another pool handed out, as one of this pool's own coming back: counted from
    // now on, and refused like any return when it is already here.
    bool Adopt(T item) {
        ++countAll_;
        if (Return(item)) return true;
        --countAll_;
        return false;
    }

    void Clear() {
        if (cb_.onDestroy)
            for (T& item : idle_) cb_.onDestroy(item);
        countAll_ -= idle_.size();
        idle_.clear();
        idleSet_.Clear();
    }

    std::size_t CountAll() const { return countAll_; }
    std::size_t CountInactive() const { return idle_.size(); }
    std::size_t CountActive() const { return countAll_ - idle_.size(); }

private:
    // The idle elements as an open-addressing hash set, for the collection check.
    class IdleSet {
    public:
        bool Contains(const T& item) const {
            if (keys_.empty()) return false;
            for (std::size_t i = Home(item);; i = (i + 1) & (keys_.size() - 1)) {
                if (state_[i] == kEmpty) return false;
                if (state_[i] == kFull && keys_[i] == item) return true;
            }
        }
        void Insert(const T& item) {
            if ((used_ + 1) * 2 > keys_.size()) Rehash(std::max<std::size_t>(16, (count_ + 1) * 4));
            std::size_t i = Home(item);
            while (state_[i] == kFull) i = (i + 1) & (keys_.size() - 1);
            if (state_[i] == kEmpty) ++used_;
            keys_[i] = item;
            state_[i] = kFull;
            ++count_;
        }
        void Erase(const T& item) {
            if (keys_.empty()) return;
            for (std::size_t i = Home(item);; i = (i + 1) & (keys_.size() - 1)) {
                if (state_[i] == kEmpty) return;
                if (state_[i] == kFull && keys_[i] == item) {
                    state_[i] = kGone;
                    --count_;
                    return;
                }
            }
        }
        void Clear() {
            std::fill(state_.begin(), state_.end(), kEmpty);
            used_ = count_ = 0;
        }

    private:
        static constexpr std::uint8_t kEmpty = 0, kFull = 1, kGone = 2;
        std::size_t Home(const T& item) const {
            const auto h = static_cast<std::uint64_t>(std::hash<T>{}(item)) * 0x9E3779B97F4A7C15ull;
            return static_cast<std::size_t>(h >> 32) & (keys_.size() - 1);
        }
        void Rehash(std::size_t capacity) {
            std::size_t size = 16;
            while (size < capacity) size *= 2;
            std::vector<T> keys(size);
            std::vector<std::uint8_t> state(size, kEmpty);
            keys.swap(keys_);
            state.swap(state_);
            used_ = count_ = 0;
            for (std::size_t i = 0; i < keys.size(); ++i)
                if (state[i] == kFull) Insert(keys[i]);
        }
        std::vector<T> keys_;
        std::vector<std::uint8_t> state_;
        std::size_t used_ = 0;  // full or gone
        std::size_t count_ = 0;
    };

    Callbacks cb_;
    bool collectionCheck_;
    std::size_t maxSize_;
    std::size_t countAll_ = 0;
    std::vector<T> idle_;
    IdleSet idleSet_;
};

}  // namespace engine
