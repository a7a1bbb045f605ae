#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/core/Subscription.h"

namespace host {

class Runtime;

// Loads scenes by name, replacing the current one. Persistent root nodes
// survive; others are destroyed. Listeners hear "unloaded" for the old scene,
// then "loaded" for the new one.
class SceneManager {
  public:
    // Builds the root nodes of a scene; false when the scene cannot be made.
    using Builder = std::function<bool(Runtime&, const std::string& name)>;
    using Listener = std::function<void(const std::string& name)>;

    explicit SceneManager(Runtime& runtime);

    void SetBuilder(Builder builder) { builder_ = std::move(builder); }

    // Inside a frame the load happens at the end of it (after the frame's
    // destroys); outside a frame, at once. Returns false only when an
    // immediate load failed.
    bool LoadScene(const std::string& name);
    const std::string& ActiveSceneName() const { return active_; }
    bool HasPendingLoad() const { return !pending_.empty(); }

    // The listener is called while the handle is kept.
    Subscription AddLoadedListener(Listener listener);
    Subscription AddUnloadedListener(Listener listener);

    // Called by the runtime at the end of a frame.
    void ProcessPendingLoad();

  private:
    struct Entry {
        int id;
        bool loaded;
        Listener listener;
    };
    Subscription Add(bool loaded, Listener listener);
    bool DoLoad(const std::string& name);
    void Notify(bool loaded, const std::string& name);

    Runtime& runtime_;
    Builder builder_;
    std::string active_;
    std::string pending_;
    std::vector<Entry> listeners_;
    int nextId_ = 1;
    Lifetime lifetime_ = MakeLifetime();
};

}  // namespace host
