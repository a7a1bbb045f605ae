#include "host/scene/SceneManager.h"

#include "host/core/Log.h"
#include "host/core/Runtime.h"

namespace host {

SceneManager::SceneManager(Runtime& runtime) : runtime_(runtime) {}

bool SceneManager::LoadScene(const std::string& name) {
    if (runtime_.InFrame()) {
        pending_ = name;
        return true;
    }
    return DoLoad(name);
}

void SceneManager::ProcessPendingLoad() {
    if (pending_.empty())
        return;
    std::string name = std::exchange(pending_, {});
    DoLoad(name);
}

bool SceneManager::DoLoad(const std::string& name) {
    runtime_.RunLoadHooks();
    if (!builder_) {
        log::Error("Scene '{}' cannot load: no scene builder is set", name);
        return false;
    }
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

int SceneManager::AddLoadedListener(Listener listener) {
    listeners_.push_back({nextId_, true, std::move(listener)});
    return nextId_++;
}

int SceneManager::AddUnloadedListener(Listener listener) {
    listeners_.push_back({nextId_, false, std::move(listener)});
    return nextId_++;
}

void SceneManager::RemoveListener(int id) {
    std::erase_if(listeners_, [&](const Entry& e) { return e.id == id; });
}

void SceneManager::Notify(bool loaded, const std::string& name) {
    // Listeners may remove themselves while we call them.
    auto copy = listeners_;
    for (auto& e : copy) {
        if (e.loaded != loaded)
            continue;
        try {
            e.listener(name);
        } catch (const std::exception& ex) {
            log::Error("Scene listener for '{}' threw: {}", name, ex.what());
        }
    }
}

}  // namespace host
