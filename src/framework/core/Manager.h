#pragma once

namespace Tessora {

// Common root of the framework managers so the facade can own them in one
// list and tear them down in reverse creation order.
class Manager {
  public:
    Manager() = default;
    virtual ~Manager() = default;
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // Runs right after construction, once the instance is reachable.
    virtual void Init() {}
};

// Keeps the single instance of T: the last one constructed wins, and the
// slot is cleared when that instance goes away so nothing reads a dead one.
template <class T>
class ManagerBase : public Manager {
  public:
    // The cast happens here, once T is fully built, never in the constructor.
    static T* Instance() { return static_cast<T*>(instance_); }

    ~ManagerBase() override {
        if (instance_ == this)
            instance_ = nullptr;
    }

  protected:
    ManagerBase() { instance_ = this; }

  private:
    static inline ManagerBase* instance_ = nullptr;
};

}  // namespace Tessora
