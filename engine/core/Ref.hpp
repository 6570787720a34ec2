// Non-owning handles to scene objects and components that read as empty once their target is destroyed.
// Depends on nothing; every engine Object carries the life token these handles share.
#pragma once
#include <memory>
#include <type_traits>

namespace engine {

// Shared between an object and every handle to it; the object clears it when it is destroyed.
struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object() : token_(std::make_shared<LifeToken>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { token_->alive = false; }

    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
    bool IsAlive() const { return token_->alive; }

protected:
    // Called by the world once the destroyed tree has run its OnRemoved hooks; handles read as empty from then on.
    void MarkDead() { token_->alive = false; }
    friend class World;

private:
    std::shared_ptr<LifeToken> token_;
};

inline const std::shared_ptr<LifeToken>& lifeTokenOf(const Object* o) { return o->lifeToken(); }

// Handles to a transform share the life of its scene object (see lifeTokenOf in Transform.hpp).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.get());
    }

    void Reset(T* target = nullptr) {
        ptr_ = target;
        token_ = target ? lifeTokenOf(target) : nullptr;
    }

    T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
