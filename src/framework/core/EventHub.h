#pragma once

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

// Handlers of one key in subscription order. The list is copy-on-write: a
// publication walks the list it started with, so subscribing or removing
// during dispatch only changes what later publications see. While a
// publication walks it, a change copies the list and keeps the old one
// until the last publication of the key is done.
class EventChannel {
  public:
    using List = std::vector<HandlerEntry>;

    explicit EventChannel(std::string key)
        : key_(std::make_shared<const std::string>(std::move(key))) {}

    const std::shared_ptr<const std::string>& Key() const { return key_; }
    const std::shared_ptr<List>& Snapshot() const { return entries_; }
    List& Mutable();
    size_t Count() const { return entries_ ? entries_->size() : 0; }

    // Held by a publication while it walks the current list.
    class Walk {
      public:
        explicit Walk(EventChannel& channel) : channel_(channel) { ++channel_.walking_; }
        ~Walk() {
            if (--channel_.walking_ == 0 && !channel_.retired_.empty())
                channel_.retired_.clear();
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

      private:
        EventChannel& channel_;
    };

  private:
    std::shared_ptr<const std::string> key_;
    std::shared_ptr<List> entries_;
    int walking_ = 0;                             // publications walking entries_
    std::vector<std::shared_ptr<List>> retired_;  // lists still walked
};

// One independent namespace of events.
class EventDispatcher {
  public:
    explicit EventDispatcher(std::string name)
        : name_(std::make_shared<const std::string>(std::move(name))) {}

    const std::string& Name() const { return *name_; }

    // Both return the new entry's id (for Remove).
    uint64_t Subscribe(std::string_view eventKey, SyncHandler handler, const void* owner);
    uint64_t SubscribeAsync(std::string_view eventKey, AsyncHandler handler, const void* owner);
    // The entry with that id, synchronous or asynchronous; nothing when gone.
    void Remove(std::string_view eventKey, uint64_t id);
    // A handle that removes the entry `id` of `eventKey` when it is destroyed.
    host::Subscription Handle(std::string_view eventKey, uint64_t id);
    void Unsubscribe(std::string_view eventKey, const SyncHandler& handler);
    void UnsubscribeAsync(std::string_view eventKey, const AsyncHandler& handler);

    void Publish(std::string_view eventKey, const ArgList& args);
    host::Task<void> PublishAsync(std::string_view eventKey, const ArgList& args);

    void RemoveHandlers(uintptr_t ownerHash);
    void RemoveAsyncHandlers(uintptr_t ownerHash);
    void Clear();

    size_t HandlerCount(std::string_view eventKey) const;
    size_t AsyncHandlerCount(std::string_view eventKey) const;

  private:
    // Channels are never removed (Clear empties them), so a channel found
    // once stays valid for the dispatcher's life.
    using ChannelMap = std::map<std::string, EventChannel, std::less<>>;
    static EventChannel& FindOrCreate(ChannelMap& map, std::string_view key);
    // The publication channel of a key. Keys are mostly the EventNames
    // constants, whose text sits at one address: a small table by address
    // (checked against the text) finds them without a search of the map.
    EventChannel* SyncChannel(std::string_view key) {
        const auto address = reinterpret_cast<uintptr_t>(key.data());
        const CachedChannel& slot = cached_[((address >> 4) ^ key.size()) % kCachedChannels];
        if (slot.data == key.data() && slot.size == key.size() &&
            SameText(slot.text, key.data(), key.size()))
            return slot.channel;
        return FindSyncChannel(key);
    }
    EventChannel* FindSyncChannel(std::string_view key);
    // Equal texts of `size` bytes, compared in place in words.
    static bool SameText(const char* a, const char* b, size_t size) {
        if (a == b)
            return true;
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
