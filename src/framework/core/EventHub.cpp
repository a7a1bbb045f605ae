/*
 * Routes published events to subscribed handlers: a hub picks a dispatcher by name, the dispatcher
 * finds the key's channel, and the channel's handlers run in subscription order. Synchronous and
 * asynchronous handlers live in separate maps, so Publish reaches only the former and PublishAsync
 * only the latter. Handlers may subscribe, remove or publish while they run, so list edits go
 * through Mutable(), which leaves a list being walked untouched. One-shot waits use the same
 * subscriptions: a waiter object stores the first event and a coroutine waits on its flag.
 */
#include "framework/core/EventHub.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <utility>

#include "host/core/Await.h"
#include "host/core/Log.h"
#include "host/core/WhenAll.h"

namespace Tessora {

namespace {

// Entry ids only need to be unique within a run; they let a failing handler
// be removed exactly, even when the same handler is subscribed twice.
uint64_t NextEntryId() {
    // Starts at 1, so 0, the default of HandlerEntry::id, does not mark a real subscription. The
    // atomic covers this counter only; the maps and lists take no lock.
    static std::atomic<uint64_t> next{1};
    return next++;
}

// Rethrows the exception to get at its type, since an exception_ptr gives no direct access to what
// it holds. `error` must not be null; it comes from current_exception() inside a catch block.
std::string Describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

// Lets plain functions that return a Task, such as PublishAsync, hand back finished work without
// being coroutines themselves.
host::Task<void> Completed() {
    co_return;
}

}  // namespace

// data_ is built from key_, so key_ must stay declared before it in the class: members are
// initialised in declaration order, whatever the order written here.
EventChannel::EventChannel(std::string key, EventDispatcher& dispatcher)
    : key_(std::make_shared<const std::string>(std::move(key))),
      dispatcher_(dispatcher),
      data_(EventData::Borrowed{}, dispatcher.name_, key_) {}

// Use the returned reference for one edit only, as a later call may put another buffer behind
// entries_. Example: a handler in a walk of three entries subscribes a fourth. The three move to
// retired_, the copy grows to four, the walk still ends after three and the next publication calls
// four.
EventChannel::List& EventChannel::Mutable() {
    if (walking_ > 0 && walked_) {
        // A publication walks the current list: it keeps its buffer (a moved
        // vector keeps it) until the walk is done; later ones see the copy.
        retired_.push_back(std::move(entries_));
        entries_ = retired_.back();
        // Nobody walks the copy yet, so further edits in the same publication change it in place.
        // A nested publication sets the flag again, and the next edit then makes another copy.
        walked_ = false;
    }
    return entries_;
}

void EventChannel::Dispatch(const ArgList& args) {
    // The list walked here stays as it is until this publication is done,
    // and the data reads these arguments until then. A publication of this
    // key from a handler lends its own and gives these back when it ends.
    // Nothing below lets an exception out, so nothing needs undoing on one.
    ++walking_;
    walked_ = true;
    const ArgList* const outer = data_.LendFrom(args);
    // Taken once, before any handler runs: entries_ may be a different list after the first call,
    // so reading it in the loop would mix two lists. A handler removed during the walk is
    // therefore still called by it.
    const HandlerEntry* entry = entries_.data();
    const HandlerEntry* const end = entry + entries_.size();
    for (; entry != end; ++entry) {
        if (!entry->syncHandler)
            continue;
        try {
            entry->syncHandler(data_);
        } catch (...) {
            // The entry is still readable even if the handler has just removed itself, because the
            // walked list was set aside rather than edited.
            Failed(entry->id);
        }
    }
    data_.LendFrom(outer);
    if (--walking_ == 0 && !retired_.empty())
        ReleaseRetired();
}

// Runs when walking_ is back to 0, so no walk points into these lists any more. Until then a
// removed handler stays alive here, which lets a handler remove itself while it is running.
void EventChannel::ReleaseRetired() {
    retired_.clear();
}

// Call it only from a catch block, as current_exception() is null elsewhere. Matching by id finds
// the entry even when the current list is already a copy; if the handler is gone from it, RemoveIf
// changes nothing.
void EventChannel::Failed(uint64_t id) noexcept {
    try {
        dispatcher_.ReportFailure(*key_, std::current_exception());
        RemoveIf([id](const HandlerEntry& e) { return e.id == id; });
    } catch (...) {
        // Out of memory for the log line or the edited list: the handler
        // stays, and the publication goes on with the others.
    }
}

EventChannel* EventDispatcher::FindSyncChannel(std::string_view key) {
    auto it = syncChannels_.find(key);
    if (it == syncChannels_.end())
        return nullptr;
    // Only hits are stored, so a key without a channel searches the map each time. Text at 0x1230
    // of length 12 gives (0x123 ^ 12) % 64 = 47; another key with that index simply overwrites the
    // slot. The channel's own text is stored too, so SyncChannel notices when the caller's address
    // later holds different characters.
    cached_[CacheIndex(key)] = {key.data(), key.size(), it->second.Key()->data(), &it->second};
    return &it->second;
}

// Searches with the view first, so an existing key costs no string. Map nodes do not move when
// others are added, which keeps returned references and cached pointers valid.
EventChannel& EventDispatcher::FindOrCreate(ChannelMap& map, std::string_view key) {
    auto it = map.find(key);
    if (it == map.end())
        it = map.try_emplace(std::string(key), std::string(key), *this).first;
    return it->second;
}

uint64_t EventDispatcher::Subscribe(std::string_view eventKey, SyncHandler handler,
                                    const void* owner) {
    const uint64_t id = NextEntryId();
    FindOrCreate(syncChannels_, eventKey)
        .Mutable()
        .push_back({id, std::string(eventKey), OwnerHash(owner), std::move(handler), {}});
    return id;
}

uint64_t EventDispatcher::SubscribeAsync(std::string_view eventKey, AsyncHandler handler,
                                         const void* owner) {
    const uint64_t id = NextEntryId();
    FindOrCreate(asyncChannels_, eventKey)
        .Mutable()
        .push_back({id, std::string(eventKey), OwnerHash(owner), {}, std::move(handler)});
    return id;
}

// Synchronous and asynchronous entries draw ids from one counter, so at most one of the two calls
// finds something.
void EventDispatcher::Remove(std::string_view eventKey, uint64_t id) {
    RemoveEntry(syncChannels_, eventKey, id);
    RemoveEntry(asyncChannels_, eventKey, id);
}

host::Subscription EventDispatcher::Handle(std::string_view eventKey, uint64_t id) {
    // The key is copied because the view may not outlive this call, while the callback runs later.
    return host::Subscription(lifetime_,
                              [this, key = std::string(eventKey), id] { Remove(key, id); });
}

void EventDispatcher::ReportFailure(std::string_view eventKey, std::exception_ptr error) const {
    host::log::Error("Handler of '{}' on '{}' threw: {}; removed", eventKey, *name_,
                     Describe(error));
}

template <class Fn>
void EventDispatcher::RemoveFirst(EventChannel& channel, Fn HandlerEntry::*member,
                                  const Fn& handler) {
    // Searches the read-only list first, so a handler that is not subscribed causes no copy.
    const auto& list = channel.Entries();
    auto pos = std::find_if(list.begin(), list.end(),
                            [&](const HandlerEntry& e) { return e.*member == handler; });
    if (pos == list.end())
        return;
    // Kept as an index because Mutable() may swap in a copy, and `pos` would then point into the
    // list set aside. A match at index 2 is at index 2 in the copy as well.
    const auto index = pos - list.begin();
    auto& edited = channel.Mutable();
    edited.erase(edited.begin() + index);
}

void EventDispatcher::Unsubscribe(std::string_view eventKey, const SyncHandler& handler) {
    auto it = syncChannels_.find(eventKey);
    if (it != syncChannels_.end())
        RemoveFirst(it->second, &HandlerEntry::syncHandler, handler);
}

void EventDispatcher::UnsubscribeAsync(std::string_view eventKey, const AsyncHandler& handler) {
    auto it = asyncChannels_.find(eventKey);
    if (it != asyncChannels_.end())
        RemoveFirst(it->second, &HandlerEntry::asyncHandler, handler);
}

void EventDispatcher::RemoveEntry(ChannelMap& map, std::string_view key, uint64_t id) {
    auto it = map.find(key);
    if (it != map.end())
        it->second.RemoveIf([id](const HandlerEntry& e) { return e.id == id; });
}

// An ordinary function, not a coroutine: the handlers have all been called by the time it returns,
// and the task only stands for what they left unfinished.
host::Task<void> EventDispatcher::PublishAsync(std::string_view eventKey, const ArgList& args) {
    auto it = asyncChannels_.find(eventKey);
    if (it == asyncChannels_.end() || !it->second.Count())
        return Completed();
    EventChannel& channel = it->second;
    // Must come before the loop, whose iterators are taken once and need the buffer to stay put
    // when a handler edits the list. The walk covers the calls only and ends on return, without
    // waiting for the tasks.
    const EventChannel::Walk walk(channel);
    const EventChannel::List& list = channel.Entries();
    std::vector<host::Task<void>> tasks;
    tasks.reserve(list.size());
    for (const HandlerEntry& entry : list) {
        if (!entry.asyncHandler)
            continue;
        try {
            tasks.push_back(entry.asyncHandler(EventData(args, name_, channel.Key())));
        } catch (...) {
            // Reached when the call itself throws. An exception held inside a returned task does
            // not come through here, so that handler stays subscribed.
            ReportFailure(eventKey, std::current_exception());
            const uint64_t id = entry.id;
            channel.RemoveIf([id](const HandlerEntry& e) { return e.id == id; });
        }
    }
    // Every handler threw or was empty, so there is nothing to wait for.
    if (tasks.empty())
        return Completed();
    return host::WhenAll(std::move(tasks));
}

// An ownerHash of 0 would match every entry subscribed without an owner, including those made by
// Listen; the hub turns null owners away before they get here.
void EventDispatcher::RemoveOwned(ChannelMap& map, uintptr_t ownerHash) {
    for (auto& [key, channel] : map)
        channel.RemoveIf([ownerHash](const HandlerEntry& e) { return e.ownerHash == ownerHash; });
}

void EventDispatcher::RemoveHandlers(uintptr_t ownerHash) {
    RemoveOwned(syncChannels_, ownerHash);
}

void EventDispatcher::RemoveAsyncHandlers(uintptr_t ownerHash) {
    RemoveOwned(asyncChannels_, ownerHash);
}

void EventDispatcher::Clear() {
    // Emptied, not erased: publications in progress and the table of found
    // channels keep pointing at them.
    for (auto* map : {&syncChannels_, &asyncChannels_}) {
        // A publication in progress keeps its own list, so it still calls its remaining handlers
        // after a Clear.
        for (auto& [key, channel] : *map)
            channel.RemoveIf([](const HandlerEntry&) { return true; });
    }
}

// Counts the current list, duplicates included, and does not create a channel for an unknown key.
size_t EventDispatcher::HandlerCount(std::string_view eventKey) const {
    auto it = syncChannels_.find(eventKey);
    return it == syncChannels_.end() ? 0 : it->second.Count();
}

size_t EventDispatcher::AsyncHandlerCount(std::string_view eventKey) const {
    auto it = asyncChannels_.find(eventKey);
    return it == asyncChannels_.end() ? 0 : it->second.Count();
}

// ---------------------------------------------------------------------------

EventDispatcher& EventHub::GetDispatcher(std::string_view name) {
    if (name.empty())
        name = defaultName;
    // The usual case skips the map. default_ may be kept as a raw pointer because each dispatcher
    // is held by unique_ptr and its address does not change.
    if (name == defaultName && default_)
        return *default_;
    auto it = dispatchers_.find(name);
    if (it == dispatchers_.end())
        it = dispatchers_
                 .emplace(std::string(name), std::make_unique<EventDispatcher>(std::string(name)))
                 .first;
    if (name == defaultName)
        default_ = it->second.get();
    return *it->second;
}

// Only looks and does not create, so even the default dispatcher is reported as absent until
// something has asked for it.
bool EventHub::HasDispatcher(std::string_view name) const {
    return dispatchers_.find(name.empty() ? std::string_view(defaultName) : name) !=
           dispatchers_.end();
}

void EventHub::Subscribe(std::string_view eventKey, SyncHandler handler, const void* owner,
                         std::string_view dispatcherName) {
    GetDispatcher(dispatcherName).Subscribe(eventKey, std::move(handler), owner);
}

host::Subscription EventHub::Listen(std::string_view eventKey, SyncHandler handler,
                                    std::string_view dispatcherName) {
    EventDispatcher& dispatcher = GetDispatcher(dispatcherName);
    // Subscribed without an owner, so the handle is what ends it: RemoveHandlers does not reach
    // this entry, and dropping the returned handle removes it at once.
    return dispatcher.Handle(eventKey, dispatcher.Subscribe(eventKey, std::move(handler), nullptr));
}

host::Subscription EventHub::ListenAsync(std::string_view eventKey, AsyncHandler handler,
                                         std::string_view dispatcherName) {
    EventDispatcher& dispatcher = GetDispatcher(dispatcherName);
    return dispatcher.Handle(eventKey,
                             dispatcher.SubscribeAsync(eventKey, std::move(handler), nullptr));
}

void EventHub::Subscribe(std::span<const std::string_view> eventKeys, const SyncHandler& handler,
                         const void* owner, std::string_view dispatcherName) {
    auto& dispatcher = GetDispatcher(dispatcherName);
    // Each key gets its own copy of the handler and its own id, so unsubscribing from one key
    // leaves the others in place.
    for (std::string_view key : eventKeys)
        dispatcher.Subscribe(key, handler, owner);
}

void EventHub::Unsubscribe(std::string_view eventKey, const SyncHandler& handler,
                           std::string_view dispatcherName) {
    GetDispatcher(dispatcherName).Unsubscribe(eventKey, handler);
}

void EventHub::SubscribeAsync(std::string_view eventKey, AsyncHandler handler, const void* owner,
                              std::string_view dispatcherName) {
    GetDispatcher(dispatcherName).SubscribeAsync(eventKey, std::move(handler), owner);
}

void EventHub::SubscribeAsync(std::span<const std::string_view> eventKeys,
                              const AsyncHandler& handler, const void* owner,
                              std::string_view dispatcherName) {
    auto& dispatcher = GetDispatcher(dispatcherName);
    for (std::string_view key : eventKeys)
        dispatcher.SubscribeAsync(key, handler, owner);
}

void EventHub::UnsubscribeAsync(std::string_view eventKey, const AsyncHandler& handler,
                                std::string_view dispatcherName) {
    GetDispatcher(dispatcherName).UnsubscribeAsync(eventKey, handler);
}

void EventHub::PublishTo(std::string_view dispatcherName, std::string_view eventKey,
                         const ArgList& args) {
    // An unknown name creates a dispatcher here too; with no channels in it, the publication then
    // reaches nobody.
    GetDispatcher(dispatcherName).Publish(eventKey, args);
}

host::Task<void> EventHub::PublishAsync(std::string_view eventKey, const ArgList& args) {
    return GetDispatcher().PublishAsync(eventKey, args);
}

host::Task<void> EventHub::PublishToAsync(std::string_view dispatcherName,
                                          std::string_view eventKey, const ArgList& args) {
    return GetDispatcher(dispatcherName).PublishAsync(eventKey, args);
}

void EventHub::RemoveHandlers(const void* owner) {
    // Null maps to 0, the mark of entries without an owner, so going on would remove all of those.
    if (!owner)
        return;
    for (auto& [name, dispatcher] : dispatchers_) {
        // Caught per dispatcher, so a failure in one does not keep the owner's handlers alive in
        // the rest. The owner is matched by address and not dereferenced.
        try {
            dispatcher->RemoveHandlers(OwnerHash(owner));
        } catch (const std::exception& e) {
            host::log::Error("{}:{}", name, e.what());
        }
    }
}

void EventHub::RemoveAsyncHandlers(const void* owner) {
    if (!owner)
        return;
    for (auto& [name, dispatcher] : dispatchers_) {
        try {
            dispatcher->RemoveAsyncHandlers(OwnerHash(owner));
        } catch (const std::exception& e) {
            host::log::Error("{}:{}", name, e.what());
        }
    }
}

void EventHub::RemoveAllHandlers(const void* owner) {
    RemoveHandlers(owner);
    RemoveAsyncHandlers(owner);
}

namespace {

// Subscribes itself (as its own owner) and keeps the first publication. Its
// handler holds it weakly and it unsubscribes when it goes away, so a wait
// that is cancelled leaves nothing behind on the bus.
class EventWaiter : public std::enable_shared_from_this<EventWaiter> {
  public:
    EventWaiter(std::string eventKey, std::string dispatcherName, bool async)
        : eventKey(std::move(eventKey)),
          dispatcherName_(std::move(dispatcherName)),
          async_(async) {}

    ~EventWaiter() {
        // After a received event, Receive has already detached.
        if (!received)
            Detach();
    }

    // Separate from the constructor because weak_from_this() is empty until a shared_ptr owns the
    // object. The handler is kept in a member, since unsubscribing finds the entry by comparing
    // handlers.
    void Attach(EventHub& hub) {
        std::weak_ptr<EventWaiter> weak = weak_from_this();
        if (async_) {
            asyncHandler_ = AsyncHandler([weak](EventData data) {
                if (auto self = weak.lock())
                    self->Receive(std::move(data));
                return Completed();
            });
            hub.SubscribeAsync(eventKey, asyncHandler_, this, dispatcherName_);
        } else {
            syncHandler_ = SyncHandler([weak](const EventData& data) {
                if (auto self = weak.lock())
                    self->Receive(data);
            });
            hub.Subscribe(eventKey, syncHandler_, this, dispatcherName_);
        }
    }

    bool received = false;
    EventData data;
    std::string eventKey;

  private:
    void Receive(EventData d) {
        // Detaching does not stop a walk already under way. If an earlier handler publishes the
        // same key, the nested publication delivers here first and the outer walk then calls
        // again; this keeps the first event.
        if (received)
            return;
        data = std::move(d);
        received = true;
        Detach();
    }

    void Detach() {
        // The waiter may outlive the hub, in which case there is no list left to leave.
        EventHub* hub = EventHub::Instance();
        if (!hub)
            return;
        if (async_)
            hub->UnsubscribeAsync(eventKey, asyncHandler_, dispatcherName_);
        else
            hub->Unsubscribe(eventKey, syncHandler_, dispatcherName_);
    }

    std::string dispatcherName_;
    bool async_;
    SyncHandler syncHandler_;
    AsyncHandler asyncHandler_;
};

// The coroutine holds the waiter by shared_ptr, so destroying an unfinished task also destroys the
// waiter and unsubscribes it. That ownership also keeps the raw pointer in the condition valid.
host::Task<EventData> WaitFor(std::shared_ptr<EventWaiter> waiter, host::Phase phase) {
    EventWaiter* w = waiter.get();
    // A named awaiter: g++ 12 mishandles temporaries in a co_await operand.
    auto awaiter = host::WaitUntil([w] { return w->received; }, phase);
    co_await awaiter;
    EventData data = std::move(waiter->data);
    co_return data;
}

}  // namespace

host::Task<EventData> EventHub::WaitForEventPublish(std::string eventKey,
                                                    host::Phase playerLoopTiming,
                                                    std::string dispatcherName) {
    auto waiter =
        std::make_shared<EventWaiter>(std::move(eventKey), std::move(dispatcherName), false);
    // Attached here rather than inside the coroutine, so the subscription exists when this
    // returns, whenever the task first runs.
    waiter->Attach(*this);
    return WaitFor(std::move(waiter), playerLoopTiming);
}

host::Task<EventData> EventHub::WaitForAsyncEventPublish(std::string eventKey,
                                                         host::Phase playerLoopTiming,
                                                         std::string dispatcherName) {
    auto waiter =
        std::make_shared<EventWaiter>(std::move(eventKey), std::move(dispatcherName), true);
    // Same order as above, but this waiter sits in the asynchronous map, so a plain Publish of the
    // key does not complete it.
    waiter->Attach(*this);
    return WaitFor(std::move(waiter), playerLoopTiming);
}

}  // namespace Tessora
