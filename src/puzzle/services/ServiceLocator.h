#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/core/Log.h"

namespace Core::Locator {

// Process-wide services by the short name of the interface they are
// registered under (T::kServiceName).
class ServiceLocator {
  public:
    static constexpr std::string_view kTypeName = "ServiceLocator";

    // Null until Initialize.
    static ServiceLocator* Current();
    // Replaces Current with a new, empty locator.
    static void Initialize();
    // Drops Current and every service in it.
    static void Reset();

    template <class T>
    void Register(std::shared_ptr<T> service) {
        const std::string name(T::kServiceName);
        if (services_.count(name) > 0) {
            host::log::Error(
                "Attempted to register service of type {} which is already registered with the "
                "{}.",
                name, kTypeName);
            return;
        }
        services_.emplace(name, std::move(service));
        host::log::Info("Registered Service: {}", name);
    }

    // Throws std::logic_error (after logging) when T is not registered.
    template <class T>
    T& Get() const {
        if (T* service = TryGet<T>())
            return *service;
        host::log::Error("{} not registered with {}", T::kServiceName, kTypeName);
        throw std::logic_error(std::string(T::kServiceName) + " not registered with " +
                               std::string(kTypeName));
    }

    // Null when not registered; logs nothing.
    template <class T>
    T* TryGet() const {
        auto it = services_.find(T::kServiceName);
        if (it == services_.end())
            return nullptr;
        return static_cast<T*>(it->second.get());
    }

    template <class T>
    void Unregister() {
        auto it = services_.find(T::kServiceName);
        if (it == services_.end()) {
            host::log::Error(
                "Attempted to unregister service of type {} which is not registered with the "
                "{}.",
                T::kServiceName, kTypeName);
            return;
        }
        services_.erase(it);
    }

  private:
    // The key always names the type the pointer was registered as.
    std::map<std::string, std::shared_ptr<void>, std::less<>> services_;
};

}  // namespace Core::Locator
