/*
 * Swaps scenes: a load either runs at once or waits in pending_ for the end of the frame, and both
 * ways meet in DoLoad. That clears the old scene, tells the unloaded listeners, calls the builder
 * and then tells the loaded listeners. active_ is empty in between and stays empty when the
 * builder fails.
 */
#include "host/scene/SceneManager.h"

#include <algorithm>

#include "host/core/Log.h"
#include "host/core/Runtime.h"

namespace host {

SceneManager::SceneManager(Runtime& runtime) : runtime_(runtime) {}

bool SceneManager::LoadScene(const std::string& name) {
    if (runtime_.InFrame()) {
        // A later request in the same frame replaces this one.
        pending_ = name;
        return true;
    }
    return DoLoad(name);
}

void SceneManager::ProcessPendingLoad() {
    if (pending_.empty())
        return;
    // Emptied before loading, so a request made during the load is not wiped afterwards.
    std::string name = std::exchange(pending_, {});
    DoLoad(name);
}

bool SceneManager::DoLoad(const std::string& name) {
    runtime_.RunLoadHooks();
    if (!builder_) {
        log::Error("Scene '{}' cannot load: no scene builder is set", name);
        return false;
    }
    // Without an active scene, existing roots are left alone and no "unloaded" is sent.
    if (!active_.empty()) {
        const std::string old = active_;
        for (const auto& root : runtime_.Roots()) {
            if (!root->Persistent())
                root->Destroy();
        }
        runtime_.FlushDestroyed();
        active_.clear();
        Notify(false, old);
    }
    if (!builder_(runtime_, name)) {
        log::Error("Scene '{}' failed to load", name);
        return false;
    }
    active_ = name;
    Notify(true, name);
    return true;
}

Subscription SceneManager::AddLoadedListener(Listener listener) {
    return Add(true, std::move(listener));
}

Subscription SceneManager::AddUnloadedListener(Listener listener) {
    return Add(false, std::move(listener));
}

Subscription SceneManager::Add(bool loaded, Listener listener) {
    const int id = nextId_++;
    listeners_.push_back({id, loaded, std::move(listener)});
    // Removal goes by id, since positions shift as entries go.
    return Subscription(lifetime_, [this, id] {
        std::erase_if(listeners_, [&](const Entry& e) { return e.id == id; });
    });
}

void SceneManager::Notify(bool loaded, const std::string& name) {
    // Listeners may add or remove listeners while we call them; one removed
    // during this notification is not called after that.
    auto copy = listeners_;
    for (auto& e : copy) {
        if (e.loaded != loaded || std::none_of(listeners_.begin(), listeners_.end(),
                                               [&](const Entry& l) { return l.id == e.id; }))
            continue;
        // A listener that throws a std::exception is logged, and the rest still get called.
        try {
            e.listener(name);
        } catch (const std::exception& ex) {
            log::Error("Scene listener for '{}' threw: {}", name, ex.what());
        }
    }
}

}  // namespace host
