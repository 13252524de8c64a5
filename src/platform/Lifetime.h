#pragma once

#include <memory>

namespace platform {

// Marks how long an object or component lives. Refs watch it, so nothing that outlives the
// thing it points at is left holding a dangling pointer.
class LifeToken {
  public:
    std::weak_ptr<const int> Watch() const { return alive_; }
    void End() { alive_.reset(); }
    bool alive() const { return alive_ != nullptr; }

  private:
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

// A weak reference to anything with a lifeToken(): Get() yields nullptr once it has ended.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(T* target) : target_(target) {  // NOLINT: implicit on purpose, like a pointer
        if (target != nullptr) {
            life_ = target->lifeToken().Watch();
        }
    }
    Ref(T& target) : Ref(&target) {}  // NOLINT

    T* Get() const { return life_.expired() ? nullptr : target_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    void Reset() {
        target_ = nullptr;
        life_.reset();
    }

  private:
    T* target_ = nullptr;
    std::weak_ptr<const int> life_;
};

}  // namespace platform
