#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/ArgList.h"
#include "framework/core/Handler.h"
#include "framework/core/Manager.h"
#include "host/core/Phase.h"
#include "host/core/Subscription.h"
#include "host/core/Task.h"

namespace Tessora {

// One subscription. The owner is kept only as an identity (0: no owner).
struct HandlerEntry {
    uint64_t id = 0;
    std::string eventKey;
    uintptr_t ownerHash = 0;
    SyncHandler syncHandler;
    AsyncHandler asyncHandler;
};

// Identity of an owner object for RemoveHandlers; null gives 0 (no owner).
inline uintptr_t OwnerHash(const void* owner) {
    return reinterpret_cast<uintptr_t>(owner);
}

class EventDispatcher;

// Handlers of one key in subscription order, kept in one contiguous list.
// A publication walks the list it started with, so subscribing or removing
// during dispatch only changes what later publications see: a change made
// while the current list is being walked moves that list aside (its buffer
// stays where it is) and edits a copy; the lists moved aside go when the
// last publication of the key is done. With no publication in progress a
// change edits the list in place and a publication copies nothing.
//
// A channel found once (EventDispatcher::Channel) stays valid for the
// dispatcher's life, so a hot publisher can keep it and skip the key lookup.
class EventChannel {
  public:
    using List = std::vector<HandlerEntry>;

    EventChannel(std::string key, EventDispatcher& dispatcher);
    EventChannel(const EventChannel&) = delete;
    EventChannel& operator=(const EventChannel&) = delete;

    const std::shared_ptr<const std::string>& Key() const { return key_; }
    size_t Count() const { return entries_.size(); }

    // Calls the synchronous handlers in order with one shared data object; a
    // handler that throws is logged and removed, and the others still run.
    void Publish(const ArgList& args) {
        if (!entries_.empty())
            Dispatch(args);
    }

  private:
    friend class EventDispatcher;

    const List& Entries() const { return entries_; }
    List& Mutable();
    // Removes what matches; false (and no copy) when nothing does.
    template <class Match>
    bool RemoveIf(Match match) {
        if (std::none_of(entries_.begin(), entries_.end(), match))
            return false;
        std::erase_if(Mutable(), match);
        return true;
    }
    void Dispatch(const ArgList& args);
    // Logs the exception in flight and removes the handler that threw it.
    void Failed(uint64_t id) noexcept;
    [[gnu::noinline]] void ReleaseRetired();

    // Held by a publication while it walks the current list.
    class Walk {
      public:
        explicit Walk(EventChannel& channel) : channel_(channel) {
            ++channel_.walking_;
            channel_.walked_ = true;
        }
        ~Walk() {
            if (--channel_.walking_ == 0 && !channel_.retired_.empty())
                channel_.ReleaseRetired();
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

      private:
        EventChannel& channel_;
    };

    List entries_;
    int walking_ = 0;            // publications in progress
    bool walked_ = false;        // entries_ is walked by one of them
    std::vector<List> retired_;  // lists still walked
    std::shared_ptr<const std::string> key_;
    EventDispatcher& dispatcher_;
    // What every handler of a publication sees (const, so no handler can
    // change what the next one receives): it reads the publisher's arguments
    // in place, and a handler that keeps it takes a copy.
    EventData data_;
};

// One independent namespace of events.
class EventDispatcher {
  public:
    explicit EventDispatcher(std::string name)
        : name_(std::make_shared<const std::string>(std::move(name))) {}
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    const std::string& Name() const { return *name_; }
    const std::shared_ptr<const std::string>& NameRef() const { return name_; }

    // Both return the new entry's id (for Remove).
    uint64_t Subscribe(std::string_view eventKey, SyncHandler handler, const void* owner);
    uint64_t SubscribeAsync(std::string_view eventKey, AsyncHandler handler, const void* owner);
    // The entry with that id, synchronous or asynchronous; nothing when gone.
    void Remove(std::string_view eventKey, uint64_t id);
    // A handle that removes the entry `id` of `eventKey` when it is destroyed.
    host::Subscription Handle(std::string_view eventKey, uint64_t id);
    void Unsubscribe(std::string_view eventKey, const SyncHandler& handler);
    void UnsubscribeAsync(std::string_view eventKey, const AsyncHandler& handler);

    // The synchronous channel of a key, made if needed. It is never removed
    // (Clear empties it), so a publisher may keep it and publish through it
    // without looking the key up again.
    EventChannel& Channel(std::string_view eventKey) {
        return FindOrCreate(syncChannels_, eventKey);
    }

    void Publish(std::string_view eventKey, const ArgList& args) {
        if (EventChannel* channel = SyncChannel(eventKey))
            channel->Publish(args);
    }
    host::Task<void> PublishAsync(std::string_view eventKey, const ArgList& args);

    void RemoveHandlers(uintptr_t ownerHash);
    void RemoveAsyncHandlers(uintptr_t ownerHash);
    void Clear();

    size_t HandlerCount(std::string_view eventKey) const;
    size_t AsyncHandlerCount(std::string_view eventKey) const;

  private:
    friend class EventChannel;

    // Channels are never removed (Clear empties them), so a channel found
    // once stays valid for the dispatcher's life.
    using ChannelMap = std::map<std::string, EventChannel, std::less<>>;
    EventChannel& FindOrCreate(ChannelMap& map, std::string_view key);
    // The publication channel of a key. Keys are mostly the EventNames
    // constants, whose text sits at one address: a small table by address
    // (checked against the text) finds them without a search of the map.
    EventChannel* SyncChannel(std::string_view key) {
        const CachedChannel& slot = cached_[CacheIndex(key)];
        if (slot.data == key.data() && slot.size == key.size() &&
            SameText(slot.text, key.data(), key.size()))
            return slot.channel;
        return FindSyncChannel(key);
    }
    EventChannel* FindSyncChannel(std::string_view key);
    static size_t CacheIndex(std::string_view key) {
        const auto address = reinterpret_cast<uintptr_t>(key.data());
        return ((address >> 4) ^ key.size()) % kCachedChannels;
    }
    // Equal texts of `size` bytes, compared in place in words.
    static bool SameText(const char* a, const char* b, size_t size) {
        uint64_t x = 0, y = 0;
        size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            std::memcpy(&x, a + i, 8);
            std::memcpy(&y, b + i, 8);
            if (x != y)
                return false;
        }
        for (; i < size; ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }
    struct CachedChannel {
        const char* data = nullptr;  // the text the key was given in
        size_t size = 0;
        const char* text = nullptr;  // the channel's own copy of the key
        EventChannel* channel = nullptr;
    };
    static constexpr size_t kCachedChannels = 64;
    std::array<CachedChannel, kCachedChannels> cached_{};
    static void RemoveEntry(ChannelMap& map, std::string_view key, uint64_t id);
    // Removes the first entry holding `handler` (one subscription of it).
    template <class Fn>
    static void RemoveFirst(EventChannel& channel, Fn HandlerEntry::*member, const Fn& handler);
    static void RemoveOwned(ChannelMap& map, uintptr_t ownerHash);

    void ReportFailure(std::string_view eventKey, std::exception_ptr error) const;

    std::shared_ptr<const std::string> name_;
    ChannelMap syncChannels_;
    ChannelMap asyncChannels_;
    host::Lifetime lifetime_ = host::MakeLifetime();
};

// The event bus: named dispatchers created on first use, never removed.
class EventHub : public ManagerBase<EventHub> {
  public:
    static constexpr std::string_view kDefaultName = "Default";
    const std::string defaultName{kDefaultName};

    // Empty name: the default dispatcher.
    EventDispatcher& GetDispatcher(std::string_view name = {});
    bool HasDispatcher(std::string_view name) const;

    void Subscribe(std::string_view eventKey, SyncHandler handler, const void* owner = nullptr,
                   std::string_view dispatcherName = {});
    void Subscribe(std::span<const std::string_view> eventKeys, const SyncHandler& handler,
                   const void* owner = nullptr, std::string_view dispatcherName = {});
    void Unsubscribe(std::string_view eventKey, const SyncHandler& handler,
                     std::string_view dispatcherName = {});
    void SubscribeAsync(std::string_view eventKey, AsyncHandler handler,
                        const void* owner = nullptr, std::string_view dispatcherName = {});
    void SubscribeAsync(std::span<const std::string_view> eventKeys, const AsyncHandler& handler,
                        const void* owner = nullptr, std::string_view dispatcherName = {});
    void UnsubscribeAsync(std::string_view eventKey, const AsyncHandler& handler,
                          std::string_view dispatcherName = {});

    // Subscribe for as long as the returned handle is kept: a component keeps
    // its handles as members and needs no RemoveHandlers in OnDestroy.
    host::Subscription Listen(std::string_view eventKey, SyncHandler handler,
                              std::string_view dispatcherName = {});
    host::Subscription ListenAsync(std::string_view eventKey, AsyncHandler handler,
                                   std::string_view dispatcherName = {});

    void Publish(std::string_view eventKey, const ArgList& args = {}) {
        (default_ ? *default_ : GetDispatcher()).Publish(eventKey, args);
    }
    // The synchronous channel of a key, to keep and publish through.
    EventChannel& Channel(std::string_view eventKey, std::string_view dispatcherName = {}) {
        return GetDispatcher(dispatcherName).Channel(eventKey);
    }
    void PublishTo(std::string_view dispatcherName, std::string_view eventKey,
                   const ArgList& args = {});
    host::Task<void> PublishAsync(std::string_view eventKey, const ArgList& args = {});
    host::Task<void> PublishToAsync(std::string_view dispatcherName, std::string_view eventKey,
                                    const ArgList& args = {});

    void RemoveHandlers(const void* owner);
    void RemoveAsyncHandlers(const void* owner);
    void RemoveAllHandlers(const void* owner);

    // The next publication of the key (only the first after the call).
    host::Task<EventData> WaitForEventPublish(std::string eventKey,
                                              host::Phase playerLoopTiming = host::Phase::Update,
                                              std::string dispatcherName = {});
    host::Task<EventData> WaitForAsyncEventPublish(
        std::string eventKey, host::Phase playerLoopTiming = host::Phase::Update,
        std::string dispatcherName = {});

  private:
    std::map<std::string, std::unique_ptr<EventDispatcher>, std::less<>> dispatchers_;
    EventDispatcher* default_ = nullptr;  // looked up on every Publish
};

}  // namespace Tessora
