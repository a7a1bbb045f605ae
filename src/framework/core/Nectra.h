/*
 * Declares the static entry point through which game code reaches events, settings, pages,
 * resources, save data and timers. A call finds its manager at the moment it is made and passes
 * the arguments on, so the class has no instance and no data members. Template calls are defined
 * here because their type is chosen by the caller, and the state behind them stays in the source
 * file, reached through private helpers such as FindSettings and KeepSettings. Apart from the
 * set-up calls, settings and save data, the methods need Initialize to have run and throw
 * std::logic_error otherwise.
 */
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>

#include "framework/core/ArgList.h"
#include "framework/core/EventHub.h"
#include "framework/core/Handler.h"
#include "framework/core/Manager.h"
#include "framework/core/SettingsBase.h"
#include "framework/page/PageManager.h"
#include "framework/res/NetAssetLoader.h"
#include "framework/res/ResManager.h"
#include "framework/timers/Timer.h"
#include "host/core/Phase.h"
#include "host/core/Task.h"

namespace host {
// A forward declaration is enough, since this header only names Runtime by reference.
class Runtime;
}

namespace Tessora {

// The framework's one static facade. It creates the managers once at load
// and forwards each call to the manager that does the work; it keeps no
// references of its own apart from the managers it owns and the settings.
class Nectra {
  public:
    using ManagerFactory = std::function<std::unique_ptr<Manager>(host::Runtime&)>;

    // Registers Initialize as a run-at-load hook of the runtime.
    static void InstallLoadHook(host::Runtime& runtime);
    // Creates TimerService, ResManager, PageManager, EventHub, the config
    // manager and AudioManager, in that order, each followed by its Init.
    // The last two live in upper layers and are given as factories.
    static void Initialize(host::Runtime& runtime);
    // True from the start of Initialize until Shutdown has finished with the managers, so it does
    // not tell whether a particular manager exists yet.
    static bool IsInitialized();
    // Destroys the managers in reverse order (tests, and a clean exit).
    static void Shutdown();
    // Call both setters before Initialize, which reads the factories once. Leaving one unset
    // simply means that manager is not created.
    static void SetConfigManagerFactory(ManagerFactory factory);
    static void SetAudioManagerFactory(ManagerFactory factory);

    // --- event bus ---
    static void Publish(std::string_view eventKey, const ArgList& args = {});
    // The work is tied to the returned task, so await it to know when it has ended, or to see its
    // failure.
    static host::Task<void> PublishAsync(std::string_view eventKey, const ArgList& args = {});
    // The dispatcher name comes first here but last in the subscribe calls. Both arguments are
    // string_views, so swapping them compiles and addresses the wrong key.
    static void PublishTo(std::string_view dispatcherName, std::string_view eventKey,
                          const ArgList& args = {});
    static host::Task<void> PublishToAsync(std::string_view dispatcherName,
                                           std::string_view eventKey, const ArgList& args = {});
    // The owner is a plain address used as a tag for RemoveHandlers and its variants. It gives no
    // ownership, so an object that subscribes with itself as owner should remove its handlers
    // before it is destroyed.
    static void Subscribe(std::string_view eventKey, SyncHandler handler,
                          const void* owner = nullptr, std::string_view dispatcherName = {});
    static void Subscribe(std::span<const std::string_view> eventKeys, const SyncHandler& handler,
                          const void* owner = nullptr, std::string_view dispatcherName = {});
    // Pass the same dispatcher name that was used to subscribe, as well as an equal handler.
    static void Unsubscribe(std::string_view eventKey, const SyncHandler& handler,
                            std::string_view dispatcherName = {});
    static void SubscribeAsync(std::string_view eventKey, AsyncHandler handler,
                               const void* owner = nullptr, std::string_view dispatcherName = {});
    // A span does not own its keys, so the array behind it has to live at least until the call
    // returns. The array in EventNames can be passed directly.
    static void SubscribeAsync(std::span<const std::string_view> eventKeys,
                               const AsyncHandler& handler, const void* owner = nullptr,
                               std::string_view dispatcherName = {});
    static void UnsubscribeAsync(std::string_view eventKey, const AsyncHandler& handler,
                                 std::string_view dispatcherName = {});
    // The handler stays subscribed while the returned handle is kept.
    static host::Subscription Listen(std::string_view eventKey, SyncHandler handler,
                                     std::string_view dispatcherName = {});
    static host::Subscription ListenAsync(std::string_view eventKey, AsyncHandler handler,
                                          std::string_view dispatcherName = {});
    // Sync and async handlers have separate removal calls. An owner that subscribed in both ways
    // needs RemoveAllHandlers, or both of the narrower ones.
    static void RemoveHandlers(const void* owner);
    static void RemoveAsyncHandlers(const void* owner);
    static void RemoveAllHandlers(const void* owner);
    // Takes its names as owned strings and not as views, because the wait goes on after the call
    // has returned and the caller's text may be gone by then.
    static host::Task<EventData> WaitForEventPublish(
        std::string eventKey, host::Phase playerLoopTiming = host::Phase::Update,
        std::string dispatcherName = {});
    // The counterpart for the async side of the bus, with the same parameters and the same default
    // phase.
    static host::Task<EventData> WaitForAsyncEventPublish(
        std::string eventKey, host::Phase playerLoopTiming = host::Phase::Update,
        std::string dispatcherName = {});

    // --- settings ---
    static const NectraSettings& GetSettings();
    // Any settings asset, loaded on first use and then kept.
    template <class T>
    static const T& GetSettingsOf() {
        // The lookup key is the exact type T. Asking for a base and for a class derived from it
        // therefore gives two entries. This cache is also separate from the one behind
        // GetSettings, so asking for NectraSettings here loads another object.
        const SettingsBase* cached = FindSettings(typeid(T));
        // Loading happens only on a miss, so the first call pays for it and later calls cost one
        // map lookup. The reference is good until Shutdown clears the map.
        if (!cached)
            cached = &KeepSettings(typeid(T), SettingsBase::Load<T>());
        // The downcast relies on the key: what is stored under typeid(T) came from Load<T>.
        return static_cast<const T&>(*cached);
    }

    // --- pages (through PageManager) ---
    static Page::PageManager& Pages();
    // Chosen when no page type is written out, since T in the template below cannot be deduced
    // from the arguments. OpenPageAsync("Shop") gives a PageBase pointer, while
    // OpenPageAsync<ShopPage>("Shop") gives a ShopPage pointer.
    static host::Task<Page::PageBase*> OpenPageAsync(std::string name, host::Node* parent = nullptr,
                                                     ArgList args = {}) {
        return Pages().OpenChildPageAsync<Page::PageBase>(std::move(name), parent, std::move(args));
    }
    template <class T>
    static host::Task<T*> OpenPageAsync(std::string name, host::Node* parent = nullptr,
                                        ArgList args = {}) {
        return Pages().OpenChildPageAsync<T>(std::move(name), parent, std::move(args));
    }
    // Fire and forget: a failure goes to the unhandled-error log.
    static void OpenPage(std::string name, host::Node* parent = nullptr, ArgList args = {}) {
        // Only failures inside the task reach the log. If the framework is not initialised, Pages
        // throws before there is a task, and that exception goes to the caller.
        OpenPageAsync(std::move(name), parent, std::move(args)).Forget();
    }
    // The default type lets a single template cover both the typed and the untyped call, unlike
    // the async version, which has two overloads.
    template <class T = Page::PageBase>
    static T* OpenPageNow(const std::string& name, host::Node* parent = nullptr,
                          ArgList args = {}) {
        return Pages().OpenPageNow<T>(name, parent, std::move(args));
    }
    static host::Task<Page::PageBase*> PreLoadPageAsync(std::string name,
                                                        host::Node* parent = nullptr,
                                                        ArgList args = {}) {
        return Pages().PreLoadPageAsync<Page::PageBase>(std::move(name), parent, std::move(args));
    }
    // Looks the page up by name through the manager and returns it as the base type, so a caller
    // that needs the concrete page has to cast.
    static Page::PageBase* GetPage(const std::string& name) { return Pages().GetPage(name); }
    static host::Canvas* GetRootCanvas() { return Pages().GetRootCanvas(); }

    // --- resources (through ResManager) ---
    static Res::ResManager& Resources();
    // The plain form returns the general asset pointer; the template below asks for a concrete
    // type. As T appears only in the result, it has to be written out: Load<T>(path).
    static Res::AssetPtr Load(const std::string& path) { return Resources().Load(path); }
    // The asset is shared and const: callers hold it together and cannot change it through this
    // pointer.
    template <class T>
    static std::shared_ptr<const T> Load(const std::string& path) {
        return Resources().Load<T>(path);
    }
    static std::vector<Res::AssetPtr> LoadAll(const std::string& path) {
        return Resources().LoadAll(path);
    }
    template <class T>
    static std::vector<std::shared_ptr<const T>> LoadAll(const std::string& path) {
        return Resources().LoadAll<T>(path);
    }
    // The path is taken by value and moved on, so a temporary string can be passed even though
    // loading continues after the call.
    static host::Task<Res::AssetPtr> LoadAsync(std::string path) {
        return Resources().LoadAsync(std::move(path));
    }
    template <class T>
    static host::Task<std::shared_ptr<const T>> LoadAsync(std::string path) {
        return Resources().LoadAsync<T>(std::move(path));
    }
    // Both arguments are handed over by move. When onDone is left out, an empty std::function is
    // passed and the result comes through the task alone.
    static host::Task<std::vector<Res::AssetPtr>> LoadManyAsync(
        std::vector<std::string> paths,
        std::function<void(const std::vector<Res::AssetPtr>&)> onDone = {}) {
        return Resources().LoadManyAsync(std::move(paths), std::move(onDone));
    }
    static void Release(const Arg& path) { Resources().Release(path); }
    // Created on first use.
    static Res::NetAssetLoader& GetNetAssetLoader();

    // --- save data ---
    // A new record with its field defaults, filled from its file.
    template <class T>
    static std::unique_ptr<T> LoadData() {
        // The defaults are in place before Load runs, so a field that Load leaves alone keeps its
        // default. T needs a default constructor and a Load that can be called without arguments.
        auto data = std::make_unique<T>();
        data->Load();
        // The caller owns the record and nothing is cached, unlike the settings. Two calls give
        // two independent objects, and a change to one is not seen in the other.
        return data;
    }

    // --- timers (group name last; "default" in game code) ---
    static Timers::Timer& GetTimer(std::string_view name = "default");
    // The callback comes before the count and the group name is last, so the count must be given
    // even when the default group is used.
    static Timers::TimerHandle AddRepeat(float interval, std::function<void(int)> callback,
                                         int count, std::string_view name = "default");
    static Timers::TimerHandle AddRepeat(Timers::Seconds interval,
                                         std::function<void(int)> callback, int count,
                                         std::string_view name = "default");
    // The interval comes first and the delay second. Both are floats, so a swap compiles:
    // AddRepeatDelayed(0.5f, 2.0f, ...) means an interval of 0.5 and a delay of 2.
    static Timers::TimerHandle AddRepeatDelayed(float interval, float delay,
                                                std::function<void(int)> callback, int count,
                                                std::string_view name = "default");
    static Timers::TimerHandle AddRepeatDelayed(Timers::Seconds interval, Timers::Seconds delay,
                                                std::function<void(int)> callback, int count,
                                                std::string_view name = "default");
    // The first argument is a delay and not an interval, and the callback receives a float where
    // the repeat calls pass an int.
    static Timers::TimerHandle AddEveryTick(float delay, std::function<void(float)> callback,
                                            int count, std::string_view name = "default");
    static Timers::TimerHandle AddEveryTick(Timers::Seconds delay,
                                            std::function<void(float)> callback, int count,
                                            std::string_view name = "default");
    static Timers::TimerHandle AddDelayed(float delay, std::function<void()> action,
                                          std::string_view name = "default");
    static Timers::TimerHandle AddDelayed(Timers::Seconds delay, std::function<void()> action,
                                          std::string_view name = "default");
    // Gives a task to await in place of a callback, for use inside coroutines. It returns no
    // TimerHandle, unlike the calls above.
    static host::Task<void> Delay(float delay, std::string_view name = "default");
    static host::Task<void> Delay(Timers::Seconds delay, std::string_view name = "default");

  private:
    // Private, so code outside reaches the bus through the forwarding calls above and not through
    // the hub itself.
    static EventHub& Hub();
    // Returns null when the type has not been loaded. Together with KeepSettings it lets the
    // GetSettingsOf template use the cache without exposing the state in this header.
    static const SettingsBase* FindSettings(std::type_index type);
    static const SettingsBase& KeepSettings(std::type_index type,
                                            std::unique_ptr<SettingsBase> settings);
};

}  // namespace Tessora
