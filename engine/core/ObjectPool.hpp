// A generic object pool: create, take, return and destroy callbacks, a check against returning an
// element twice, a default capacity and a maximum number of idle elements kept.
#pragma once
#include <algorithm>
#include <cstddef>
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
        }
        if (cb_.onTake) cb_.onTake(item);
        return item;
    }

    // Refused (false, error logged) when the element is already back in the pool: returning it twice
    // would hand the same element to two takers later.
    bool Return(T item) {
        if (collectionCheck_ && std::find(idle_.begin(), idle_.end(), item) != idle_.end()) {
            Log::Error("object pool: an element was returned that is already in the pool");
            return false;
        }
        if (cb_.onReturn) cb_.onReturn(item);
        if (idle_.size() < maxSize_) {
            idle_.push_back(item);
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
    }

    std::size_t CountAll() const { return countAll_; }
    std::size_t CountInactive() const { return idle_.size(); }
    std::size_t CountActive() const { return countAll_ - idle_.size(); }

private:
    Callbacks cb_;
    bool collectionCheck_;
    std::size_t maxSize_;
    std::size_t countAll_ = 0;
    std::vector<T> idle_;
};

}  // namespace engine
