#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace GamePlay::Extension {

// An observer list. Handlers may subscribe or unsubscribe (themselves or
// others) while it is being raised: one unsubscribed during a raise is not
// called after that.
template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;
    using Id = int;

    Id Subscribe(Handler handler) {
        const Id id = nextId_++;
        handlers_.push_back({id, std::make_shared<Handler>(std::move(handler))});
        return id;
    }
    // False when the id was not subscribed.
    bool Unsubscribe(Id id) {
        auto it = std::find_if(handlers_.begin(), handlers_.end(),
                               [&](const Entry& e) { return e.id == id; });
        if (it == handlers_.end())
            return false;
        handlers_.erase(it);
        return true;
    }
    bool IsSubscribed(Id id) const {
        return std::any_of(handlers_.begin(), handlers_.end(),
                           [&](const Entry& e) { return e.id == id; });
    }
    size_t HandlerCount() const { return handlers_.size(); }
    void Clear() { handlers_.clear(); }

    void Invoke(Args... args) const {
        const std::vector<Entry> snapshot = handlers_;
        for (const Entry& e : snapshot) {
            if (IsSubscribed(e.id))
                (*e.handler)(args...);
        }
    }

  private:
    struct Entry {
        Id id;
        std::shared_ptr<Handler> handler;
    };
    std::vector<Entry> handlers_;
    Id nextId_ = 1;
};

}  // namespace GamePlay::Extension
