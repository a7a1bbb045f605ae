#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "host/core/Subscription.h"

namespace GamePlay::Extension {

// An observer list. Subscribing returns a handle that unsubscribes when it is
// destroyed; keep it as long as the handler should run. Handlers may
// subscribe or unsubscribe (themselves or others) while the event is being
// raised: one unsubscribed during a raise is not called after that.
template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // An event belongs to one object; its subscribers do not move with a copy.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    host::Subscription Subscribe(Handler handler) {
        const int id = nextId_++;
        handlers_.push_back({id, std::make_shared<Handler>(std::move(handler))});
        return host::Subscription(lifetime_, [this, id] { Remove(id); });
    }
    size_t HandlerCount() const { return handlers_.size(); }

    void Invoke(Args... args) const {
        const std::vector<Entry> snapshot = handlers_;
        for (const Entry& e : snapshot) {
            if (Contains(e.id))
                (*e.handler)(args...);
        }
    }

  private:
    struct Entry {
        int id;
        std::shared_ptr<Handler> handler;
    };
    void Remove(int id) {
        std::erase_if(handlers_, [&](const Entry& e) { return e.id == id; });
    }
    bool Contains(int id) const {
        return std::any_of(handlers_.begin(), handlers_.end(),
                           [&](const Entry& e) { return e.id == id; });
    }

    std::vector<Entry> handlers_;
    int nextId_ = 1;
    host::Lifetime lifetime_ = host::MakeLifetime();
};

}  // namespace GamePlay::Extension
