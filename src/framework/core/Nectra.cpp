/*
 * Holds the facade's state in one function-local object and implements the calls that pass through
 * it. Initialize builds the managers in a fixed order and keeps them in a list; Shutdown empties
 * that list from the back. The forwarding methods do not use the list: they look up the manager's
 * static Instance and throw std::logic_error when there is none, so they work only between
 * Initialize and Shutdown. Settings are the exception, being loaded on demand without any manager.
 * The state is used without locking.
 */
#include "framework/core/Nectra.h"

#include <map>
#include <stdexcept>
#include <vector>

#include "framework/timers/TimerService.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"

namespace Tessora {

namespace {

// The facade's own state: the managers it created (in creation order) and
// the lazily loaded settings.
struct FacadeState {
    // Owns the managers. Growing the vector moves the unique_ptrs and not the objects, so raw
    // pointers and Instance stay valid while managers are added.
    std::vector<std::unique_ptr<Manager>> managers;
    std::unique_ptr<NectraSettings> settings;
    // Keyed by the concrete settings type, so there is at most one kept object per type.
    std::map<std::type_index, std::unique_ptr<SettingsBase>> otherSettings;
    // The two factories are set from outside before Initialize and survive Shutdown, so a second
    // Initialize can build the same managers again.
    Nectra::ManagerFactory configFactory;
    Nectra::ManagerFactory audioFactory;
    bool initialized = false;
    host::Runtime* runtime = nullptr;
};

// A function-local static is built on first call, so a factory can be set during static
// initialisation of another source file without depending on the order in which files are
// initialised.
FacadeState& State() {
    static FacadeState state;
    return state;
}

// Stores the manager before calling Init, so Init already finds it through Instance and the list
// owns it even if Init throws. The raw pointer is taken first because the unique_ptr is empty
// after the move.
template <class T, class... Args>
void Create(Args&&... args) {
    auto manager = std::make_unique<T>(std::forward<Args>(args)...);
    Manager* raw = manager.get();
    State().managers.push_back(std::move(manager));
    raw->Init();
}

// The same store-then-Init order as Create, for managers whose type is not known here. An unset
// factory or a null result is skipped without an error, so the framework can run without a config
// or audio manager.
void CreateFrom(const Nectra::ManagerFactory& factory, host::Runtime& runtime) {
    if (!factory)
        return;
    auto manager = factory(runtime);
    if (!manager)
        return;
    Manager* raw = manager.get();
    State().managers.push_back(std::move(manager));
    raw->Init();
}

}  // namespace

namespace detail {
// Filled in by the resource and page parts so the order stays in one place.
void CreateResManager(host::Runtime& runtime, std::vector<std::unique_ptr<Manager>>& out);
// Both functions receive the facade's own list and append to it, which gives their managers the
// right place in the teardown order. Initialize does not call Init on what they add, so that step
// belongs to them.
void CreatePageManager(host::Runtime& runtime, std::vector<std::unique_ptr<Manager>>& out);
}  // namespace detail

// The hook captures a pointer to the runtime, not a copy, so the runtime has to be alive when its
// load hooks run.
void Nectra::InstallLoadHook(host::Runtime& runtime) {
    host::Runtime* rt = &runtime;
    runtime.AddLoadHook([rt] { Initialize(*rt); });
}

// The order decides what an Init may use. The hub comes fourth, so publishing or subscribing from
// the Init of the timer, resource or page manager would throw, while the config and audio managers
// can already use the bus.
void Nectra::Initialize(host::Runtime& runtime) {
    auto& state = State();
    if (state.initialized)
        return;
    // Set before any manager is built, so a nested or repeated call returns at once instead of
    // creating a second set. It also means IsInitialized is already true while the managers are
    // still being created.
    state.initialized = true;
    state.runtime = &runtime;
    Create<Timers::TimerService>(runtime);
    detail::CreateResManager(runtime, state.managers);
    detail::CreatePageManager(runtime, state.managers);
    Create<EventHub>();
    CreateFrom(state.configFactory, runtime);
    CreateFrom(state.audioFactory, runtime);
}

bool Nectra::IsInitialized() {
    return State().initialized;
}

// Can be called when nothing was initialised, as the loop then has nothing to do. Afterwards,
// references obtained from the facade to managers or settings are dangling.
void Nectra::Shutdown() {
    auto& state = State();
    // Popping one at a time fixes the order, which clearing the vector would not promise. With
    // timers, resources, pages and hub created in turn, the hub goes first and the timers last, so
    // a destructor can still reach the managers created before its own.
    while (!state.managers.empty())
        state.managers.pop_back();
    // Settings are dropped after the managers, so a manager's destructor can still read them
    // without causing a reload.
    state.settings.reset();
    state.otherSettings.clear();
    state.initialized = false;
    state.runtime = nullptr;
}

// Read only inside Initialize. A factory set later has no effect until Shutdown and another
// Initialize.
void Nectra::SetConfigManagerFactory(ManagerFactory factory) {
    State().configFactory = std::move(factory);
}

void Nectra::SetAudioManagerFactory(ManagerFactory factory) {
    State().audioFactory = std::move(factory);
}

// The common gate for the bus calls below: a missing hub becomes an exception here instead of a
// null dereference in each of them.
EventHub& Nectra::Hub() {
    EventHub* hub = EventHub::Instance();
    if (!hub)
        throw std::logic_error("Nectra is not initialised: no EventHub");
    return *hub;
}

void Nectra::Publish(std::string_view eventKey, const ArgList& args) {
    Hub().Publish(eventKey, args);
}
// Not a coroutine itself, so a missing hub throws at the call and not when the task is awaited.
// The other task-returning forwards behave the same way.
host::Task<void> Nectra::PublishAsync(std::string_view eventKey, const ArgList& args) {
    return Hub().PublishAsync(eventKey, args);
}
void Nectra::PublishTo(std::string_view dispatcherName, std::string_view eventKey,
                       const ArgList& args) {
    Hub().PublishTo(dispatcherName, eventKey, args);
}
host::Task<void> Nectra::PublishToAsync(std::string_view dispatcherName, std::string_view eventKey,
                                        const ArgList& args) {
    return Hub().PublishToAsync(dispatcherName, eventKey, args);
}
void Nectra::Subscribe(std::string_view eventKey, SyncHandler handler, const void* owner,
                       std::string_view dispatcherName) {
    Hub().Subscribe(eventKey, std::move(handler), owner, dispatcherName);
}
// Takes the handler by const reference because one handler serves several keys; the single-key
// overload can move its copy on.
void Nectra::Subscribe(std::span<const std::string_view> eventKeys, const SyncHandler& handler,
                       const void* owner, std::string_view dispatcherName) {
    Hub().Subscribe(eventKeys, handler, owner, dispatcherName);
}
// Matching rests on Handler equality. Wrapping the same lambda again makes a new identity, so keep
// the original Handler or use Bind with the same object and member.
void Nectra::Unsubscribe(std::string_view eventKey, const SyncHandler& handler,
                         std::string_view dispatcherName) {
    Hub().Unsubscribe(eventKey, handler, dispatcherName);
}
host::Subscription Nectra::Listen(std::string_view eventKey, SyncHandler handler,
                                  std::string_view dispatcherName) {
    return Hub().Listen(eventKey, std::move(handler), dispatcherName);
}
host::Subscription Nectra::ListenAsync(std::string_view eventKey, AsyncHandler handler,
                                       std::string_view dispatcherName) {
    return Hub().ListenAsync(eventKey, std::move(handler), dispatcherName);
}
void Nectra::SubscribeAsync(std::string_view eventKey, AsyncHandler handler, const void* owner,
                            std::string_view dispatcherName) {
    Hub().SubscribeAsync(eventKey, std::move(handler), owner, dispatcherName);
}
void Nectra::SubscribeAsync(std::span<const std::string_view> eventKeys,
                            const AsyncHandler& handler, const void* owner,
                            std::string_view dispatcherName) {
    Hub().SubscribeAsync(eventKeys, handler, owner, dispatcherName);
}
void Nectra::UnsubscribeAsync(std::string_view eventKey, const AsyncHandler& handler,
                              std::string_view dispatcherName) {
    Hub().UnsubscribeAsync(eventKey, handler, dispatcherName);
}
void Nectra::RemoveHandlers(const void* owner) {
    Hub().RemoveHandlers(owner);
}
void Nectra::RemoveAsyncHandlers(const void* owner) {
    Hub().RemoveAsyncHandlers(owner);
}
void Nectra::RemoveAllHandlers(const void* owner) {
    Hub().RemoveAllHandlers(owner);
}
host::Task<EventData> Nectra::WaitForEventPublish(std::string eventKey, host::Phase timing,
                                                  std::string dispatcherName) {
    return Hub().WaitForEventPublish(std::move(eventKey), timing, std::move(dispatcherName));
}
host::Task<EventData> Nectra::WaitForAsyncEventPublish(std::string eventKey, host::Phase timing,
                                                       std::string dispatcherName) {
    return Hub().WaitForAsyncEventPublish(std::move(eventKey), timing, std::move(dispatcherName));
}

// Needs no Initialize. The reference stays valid until Shutdown, and a call after that loads the
// settings afresh.
const NectraSettings& Nectra::GetSettings() {
    auto& state = State();
    if (!state.settings)
        state.settings = SettingsBase::Load<NectraSettings>();
    return *state.settings;
}

// Uses find and not operator[], so a miss returns null without leaving an empty entry behind.
const SettingsBase* Nectra::FindSettings(std::type_index type) {
    auto& all = State().otherSettings;
    auto it = all.find(type);
    return it == all.end() ? nullptr : it->second.get();
}

// The settings must not be null, because the slot is dereferenced at once. Storing a type twice
// would destroy the first object and leave references to it dangling; GetSettingsOf avoids that by
// looking first.
const SettingsBase& Nectra::KeepSettings(std::type_index type,
                                         std::unique_ptr<SettingsBase> settings) {
    auto& slot = State().otherSettings[type];
    slot = std::move(settings);
    return *slot;
}

Page::PageManager& Nectra::Pages() {
    auto* pages = Page::PageManager::Instance();
    if (!pages)
        throw std::logic_error("Nectra is not initialised: no PageManager");
    return *pages;
}

Res::ResManager& Nectra::Resources() {
    auto* res = Res::ResManager::Instance();
    if (!res)
        throw std::logic_error("Nectra is not initialised: no ResManager");
    return *res;
}

// Created on the first request, so it joins the list behind the managers already there and is
// destroyed before them. Later calls return the same instance.
Res::NetAssetLoader& Nectra::GetNetAssetLoader() {
    if (auto* loader = Res::NetAssetLoader::Instance())
        return *loader;
    // The runtime pointer is set by Initialize and cleared by Shutdown, so this stops the loader
    // from being created outside that span.
    if (!State().runtime)
        throw std::logic_error("Nectra is not initialised: no runtime for the net loader");
    Create<Res::NetAssetLoader>(*State().runtime);
    return *Res::NetAssetLoader::Instance();
}

// The timer calls below all come through here, so each of them throws the same error when there is
// no TimerService.
Timers::Timer& Nectra::GetTimer(std::string_view name) {
    auto* service = Timers::TimerService::Instance();
    if (!service)
        throw std::logic_error("Nectra is not initialised: no TimerService");
    return service->GetTimer(name);
}
Timers::TimerHandle Nectra::AddRepeat(float interval, std::function<void(int)> callback, int count,
                                      std::string_view name) {
    return GetTimer(name).AddRepeat(interval, std::move(callback), count);
}
Timers::TimerHandle Nectra::AddRepeat(Timers::Seconds interval, std::function<void(int)> callback,
                                      int count, std::string_view name) {
    return GetTimer(name).AddRepeat(interval, std::move(callback), count);
}
Timers::TimerHandle Nectra::AddRepeatDelayed(float interval, float delay,
                                             std::function<void(int)> callback, int count,
                                             std::string_view name) {
    return GetTimer(name).AddRepeatDelayed(interval, delay, std::move(callback), count);
}
Timers::TimerHandle Nectra::AddRepeatDelayed(Timers::Seconds interval, Timers::Seconds delay,
                                             std::function<void(int)> callback, int count,
                                             std::string_view name) {
    return GetTimer(name).AddRepeatDelayed(interval, delay, std::move(callback), count);
}
Timers::TimerHandle Nectra::AddEveryTick(float delay, std::function<void(float)> callback,
                                         int count, std::string_view name) {
    return GetTimer(name).AddEveryTick(delay, std::move(callback), count);
}
Timers::TimerHandle Nectra::AddEveryTick(Timers::Seconds delay, std::function<void(float)> callback,
                                         int count, std::string_view name) {
    return GetTimer(name).AddEveryTick(delay, std::move(callback), count);
}
Timers::TimerHandle Nectra::AddDelayed(float delay, std::function<void()> action,
                                       std::string_view name) {
    return GetTimer(name).AddDelayed(delay, std::move(action));
}
Timers::TimerHandle Nectra::AddDelayed(Timers::Seconds delay, std::function<void()> action,
                                       std::string_view name) {
    return GetTimer(name).AddDelayed(delay, std::move(action));
}
host::Task<void> Nectra::Delay(float delay, std::string_view name) {
    return GetTimer(name).Delay(delay);
}
host::Task<void> Nectra::Delay(Timers::Seconds delay, std::string_view name) {
    return GetTimer(name).Delay(delay);
}

}  // namespace Tessora
