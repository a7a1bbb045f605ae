#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace host {

// Proof that a source may still be reached. A source owns one and hands out
// weak references; a subscription outliving its source finds it expired and
// does nothing.
using Lifetime = std::shared_ptr<const char>;
inline Lifetime MakeLifetime() {
    return std::make_shared<const char>(0);
}

// One subscription: unsubscribes when it is destroyed or reset. Move-only.
// Keep it as a member of the subscriber, so the handler goes with it:
//   subs_.push_back(lot->OnEmptied.Subscribe([this](auto*) { ... }));
class [[nodiscard]] Subscription {
  public:
    Subscription() = default;
    // `cancel` runs at most once, and only while `source` is alive.
    Subscription(std::weak_ptr<const char> source, std::function<void()> cancel)
        : source_(std::move(source)), cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept
        : source_(std::move(other.source_)), cancel_(std::exchange(other.cancel_, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            source_ = std::move(other.source_);
            cancel_ = std::exchange(other.cancel_, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    // Unsubscribes now (nothing when already done or the source is gone).
    void Reset() {
        auto cancel = std::exchange(cancel_, {});
        if (cancel && !source_.expired())
            cancel();
        source_.reset();
    }
    // True while the handler is subscribed and its source alive.
    bool Active() const { return cancel_ && !source_.expired(); }
    explicit operator bool() const { return Active(); }

  private:
    std::weak_ptr<const char> source_;
    std::function<void()> cancel_;
};

}  // namespace host
