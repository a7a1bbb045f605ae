#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "host/core/Subscription.h"

namespace Tessora::Cfg {

// A value that tells its observers about itself: once on subscription, and
// again on every change (replacing it with an equal value is no change).
// An observer that throws stops the notification and the error propagates.
template <class T>
class ReactiveProperty {
  public:
    using Observer = std::function<void(const T&)>;

    explicit ReactiveProperty(T initial) : value_(std::move(initial)) {}
    ReactiveProperty(const ReactiveProperty&) = delete;
    ReactiveProperty& operator=(const ReactiveProperty&) = delete;

    const T& Value() const { return value_; }

    void SetValue(T value) {
        if (value == value_)
            return;
        value_ = std::move(value);
        // A copy, so an observer may subscribe or unsubscribe while it runs;
        // one removed meanwhile is not called.
        const auto snapshot = observers_;
        for (const auto& [id, observer] : snapshot) {
            if (IsSubscribed(id))
                (*observer)(value_);
        }
    }

    [[nodiscard]] host::Subscription Subscribe(Observer observer) {
        const uint64_t id = nextId_++;
        auto shared = std::make_shared<Observer>(std::move(observer));
        observers_.emplace_back(id, shared);
        host::Subscription subscription(lifetime_, [this, id] { Remove(id); });
        (*shared)(value_);
        return subscription;
    }

    size_t ObserverCount() const { return observers_.size(); }

  private:
    bool IsSubscribed(uint64_t id) const {
        for (const auto& entry : observers_)
            if (entry.first == id)
                return true;
        return false;
    }
    void Remove(uint64_t id) {
        std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
    }

    T value_;
    std::vector<std::pair<uint64_t, std::shared_ptr<Observer>>> observers_;
    uint64_t nextId_ = 1;
    host::Lifetime lifetime_ = host::MakeLifetime();
};

}  // namespace Tessora::Cfg
