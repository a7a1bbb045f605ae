#pragma once

#include <memory>

namespace host {

// Base of everything that lives in a scene and can be destroyed while others
// still point at it. A Weak<T> taken from it reads as null once it is gone,
// which is what async code checks after every await.
class Object {
  public:
    Object() = default;
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // True once destruction has been asked for (it happens at the end of the
    // frame); the object is still valid memory until then.
    bool IsDestroyRequested() const { return destroyRequested_; }

    // Made on the first ask: most objects are never watched, and a template
    // instance builds many of them at once.
    std::weak_ptr<void> LifeToken() const {
        if (!alive_)
            alive_ = std::make_shared<char>(0);
        return alive_;
    }

  protected:
    bool destroyRequested_ = false;

  private:
    mutable std::shared_ptr<char> alive_;
};

template <class T>
class Weak {
  public:
    Weak() = default;
    Weak(T* object)  // NOLINT: implicit on purpose, like a raw pointer
        : object_(object), token_(object ? object->LifeToken() : std::weak_ptr<void>{}) {}

    T* Get() const { return token_.expired() ? nullptr : object_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Alive and not waiting for its end-of-frame destruction.
    bool IsLive() const {
        T* object = Get();
        return object && !object->IsDestroyRequested();
    }
    bool operator==(const Weak& other) const { return Get() == other.Get(); }

  private:
    T* object_ = nullptr;
    std::weak_ptr<void> token_;
};

}  // namespace host
