#pragma once

#include <cstdint>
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
// publication holds the list it started with, so subscribing or removing
// during dispatch only changes what later publications see, and taking that
// snapshot costs one reference count instead of a copy.
class EventChannel {
  public:
    using List = std::vector<HandlerEntry>;

    explicit EventChannel(std::string key)
        : key_(std::make_shared<const std::string>(std::move(key))) {}

    const std::shared_ptr<const std::string>& Key() const { return key_; }
    const std::shared_ptr<List>& Snapshot() const { return entries_; }
    List& Mutable();
    size_t Count() const { return entries_ ? entries_->size() : 0; }

  private:
    std::shared_ptr<const std::string> key_;
    std::shared_ptr<List> entries_;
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
    using ChannelMap = std::map<std::string, EventChannel, std::less<>>;
    static EventChannel& FindOrCreate(ChannelMap& map, std::string_view key);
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

    void Publish(std::string_view eventKey, const ArgList& args = {});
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
