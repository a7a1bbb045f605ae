#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "host/core/Subscription.h"

namespace vendors {

// A list of callbacks an outside SDK raises (an SDK's "event" that the game
// adds a handler to). Subscribe returns the handle that removes the handler
// again, so a game object keeps it as a member and is never called once gone.
// Handlers added or removed while the signal is being raised take effect from
// the next raise. Neither copyable nor movable: handles point at it.
template <class... Args>
class Signal {
  public:
    using Handler = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    host::Subscription Subscribe(Handler handler) {
        const int id = nextId_++;
        entries_.push_back({id, std::make_shared<Handler>(std::move(handler))});
        return host::Subscription(lifetime_, [this, id] {
            std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
        });
    }

    // Calls every handler subscribed when the raise began and still subscribed.
    void Raise(Args... args) const {
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& entry : snapshot) {
            if (IsSubscribed(entry.id))
                (*entry.handler)(args...);
        }
    }

    size_t Count() const { return entries_.size(); }

  private:
    struct Entry {
        int id;
        std::shared_ptr<Handler> handler;
    };

    bool IsSubscribed(int id) const {
        for (const Entry& e : entries_)
            if (e.id == id)
                return true;
        return false;
    }

    std::vector<Entry> entries_;
    int nextId_ = 1;
    host::Lifetime lifetime_ = host::MakeLifetime();
};

}  // namespace vendors
