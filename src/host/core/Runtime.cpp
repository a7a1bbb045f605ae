/*
 * Drives the frame and the lifetime of nodes and components. Step updates the clock, runs the
 * phases in order, frees what was destroyed and then processes a pending scene load. Nodes own
 * their components; the runtime keeps raw pointers to them in four lists, so FlushDestroyed has to
 * clear those before the memory goes. Phase hooks, pointer watchers and component updates are
 * walked by id, from a copy or up to a count fixed beforehand, because callbacks may change those
 * lists. Shutdown destroys the whole tree through the same path, and the destructor runs it before
 * dropping the services.
 */
#include "host/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "host/audio/Audio.h"
#include "host/core/Log.h"
#include "host/scene/SceneManager.h"
#include "host/scene/Template.h"
#include "host/tween/TweenManager.h"

namespace host {

namespace {
// The innermost runtime. Each one remembers its predecessor in previous_ and puts it back when
// destroyed, so runtimes must be destroyed in reverse order of creation.
Runtime* current = nullptr;
}

Runtime::Runtime()
    : scenes_(std::make_unique<SceneManager>(*this)),
      templates_(std::make_unique<TemplateLibrary>(*this)) {
    previous_ = current;
    current = this;
    // The tweens and the audio hook themselves into the frame, so they are
    // made once the hook list exists.
    tweens_ = std::make_unique<TweenManager>(*this);
    SetAudioBackend(std::make_unique<NullAudioBackend>());
    // Scenes are template files under "Scenes/" unless a test says otherwise.
    scenes_->SetBuilder([](Runtime& runtime, const std::string& name) {
        // Only a TemplateError becomes a failed build; other exceptions pass through to the
        // caller.
        try {
            runtime.Templates().BuildScene(name);
            return true;
        } catch (const TemplateError& e) {
            log::Error("Scene {} cannot be built: {}", name, e.what());
            return false;
        }
    });
}

Runtime::~Runtime() {
    // Runs the OnDestroy hooks while the tweens, templates, scenes and audio still exist; the
    // resets must come after it.
    Shutdown();
    // Tweens may hold callbacks into nodes; drop them while the rest exists.
    tweens_.reset();
    templates_.reset();
    scenes_.reset();
    audio_.reset();
    current = previous_;
}

Runtime& Runtime::Current() {
    if (!current)
        throw std::logic_error("no host::Runtime exists");
    return *current;
}

Runtime* Runtime::TryCurrent() {
    return current;
}

Node* Runtime::CreateNode(std::string name, Node* parent) {
    auto node = std::make_unique<Node>(*this, std::move(name));
    Node* raw = node.get();
    if (parent) {
        node->parent_ = parent;
        parent->children_.push_back(std::move(node));
        // A new node starts out marked active, which is right for a root; under an inactive parent
        // this corrects it.
        raw->UpdateActiveInHierarchy();
    } else {
        roots_.push_back(std::move(node));
    }
    return raw;
}

Node* Runtime::Find(std::string_view path) const {
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->Name() != rootName || root->IsDestroyRequested())
            continue;
        if (slash == std::string_view::npos)
            return root.get();
        // The rest of the path may not exist below this root; the loop then goes on to other roots
        // of the same name. For "/hud/score", rootName is "hud" and the rest is "score".
        if (Node* found = root->Find(path.substr(slash + 1)))
            return found;
    }
    return nullptr;
}

std::unique_ptr<Node> Runtime::TakeRoot(Node* node) {
    auto it =
        std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == node; });
    assert(it != roots_.end());
    std::unique_ptr<Node> owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

void Runtime::AddRoot(std::unique_ptr<Node> node) {
    node->parent_ = nullptr;
    roots_.push_back(std::move(node));
}

void Runtime::SetAudioBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend)
        return;
    backend->AttachTo(*this);
    audio_ = std::move(backend);  // the old backend's hook goes with it
}

void Runtime::AddLoadHook(std::function<void()> hook) {
    loadHooks_.push_back(std::move(hook));
}

void Runtime::RunLoadHooks() {
    if (loadHooksRun_)
        return;
    loadHooksRun_ = true;
    for (size_t i = 0; i < loadHooks_.size(); ++i) {
        try {
            loadHooks_[i]();
        } catch (const std::exception& e) {
            log::Error("Load hook failed: {}", e.what());
        }
    }
}

Subscription Runtime::AddPhaseHook(Phase phase, std::function<void()> hook, HookPosition position) {
    const int id = nextHookId_++;
    phaseHooks_.push_back({id, phase, position, std::move(hook)});
    // Removal goes by id because positions shift as other hooks go. The counter is shared with the
    // pointer watchers, so an id names one entry across both lists.
    return Subscription(lifetime_, [this, id] {
        std::erase_if(phaseHooks_, [&](const PhaseHook& h) { return h.id == id; });
    });
}

Subscription Runtime::WatchPointer(PointerWatcher watcher) {
    const int id = nextHookId_++;
    // The shared_ptr lets the copy made in TellPointerWatchers keep a watcher alive while it runs,
    // even if it unsubscribes itself.
    pointerWatchers_.push_back({id, std::make_shared<PointerWatcher>(std::move(watcher))});
    return Subscription(lifetime_, [this, id] {
        std::erase_if(pointerWatchers_, [id](const PointerWatch& w) { return w.id == id; });
    });
}

void Runtime::TellPointerWatchers(const PointerEvent& event, PointerPhase phase) const {
    // Watchers may come and go while being told; one removed meanwhile is
    // not told.
    const std::vector<PointerWatch> snapshot = pointerWatchers_;
    for (const PointerWatch& entry : snapshot) {
        if (std::none_of(pointerWatchers_.begin(), pointerWatchers_.end(),
                         [&](const PointerWatch& w) { return w.id == entry.id; }))
            continue;
        try {
            (*entry.watcher)(event, phase);
        } catch (const std::exception& e) {
            log::Error("Pointer watcher threw on pointer {}: {}; it stays subscribed",
                       event.pointerId, e.what());
        }
    }
}

// components_ holds the pointer until destruction, unstarted_ until Start has run, and the two
// updater lists until the type proves to have no such hook of its own.
void Runtime::Register(Component* component) {
    components_.push_back(component);
    unstarted_.push_back(component);
    updaters_.push_back(component);
    lateUpdaters_.push_back(component);
}

void Runtime::QueueDestroy(Object* object) {
    destroyQueue_.push_back(object);
}

void Runtime::Step(float deltaSeconds) {
    if (shutDown_)
        return;
    RunLoadHooks();
    inFrame_ = true;
    if (deltaSeconds < 0)
        deltaSeconds = 0;
    time_.frameCount += 1;
    time_.unscaledDeltaTime = deltaSeconds;
    // With a step of 0.1 and a timeScale of 0.5, deltaTime is 0.05 while unscaledDeltaTime stays
    // 0.1.
    time_.deltaTime = deltaSeconds * time_.timeScale;
    time_.unscaledTime += deltaSeconds;
    time_.time += time_.deltaTime;
    time_.realtimeSinceStartup += deltaSeconds;

    for (size_t p = 0; p < kPhaseCount; ++p)
        RunPhase(static_cast<Phase>(p));

    // Destroyed objects are freed after the last phase, so pointers to them hold through the
    // phases, and before a pending scene load is processed.
    FlushDestroyed();
    scenes_->ProcessPendingLoad();
    inFrame_ = false;
}

void Runtime::RunPhase(Phase phase) {
    RunPhaseHooks(phase, HookPosition::BeforePhaseWork);
    switch (phase) {
        case Phase::Update:
            // Starts come first, so a component started now can have its first Update in the same
            // frame.
            RunComponentStarts();
            RunComponentUpdates(false);
            break;
        case Phase::PreLateUpdate:
            RunComponentUpdates(true);
            break;
        default:
            break;
    }
    scheduler_.Tick(phase);
    RunPhaseHooks(phase, HookPosition::AfterPhaseWork);
}

void Runtime::RunPhaseHooks(Phase phase, HookPosition position) {
    // Hooks may add or remove hooks; walk a copy of the ids.
    std::vector<int> ids;
    for (const auto& h : phaseHooks_) {
        if (h.phase == phase && h.position == position)
            ids.push_back(h.id);
    }
    for (int id : ids) {
        auto it = std::find_if(phaseHooks_.begin(), phaseHooks_.end(),
                               [&](const PhaseHook& h) { return h.id == id; });
        if (it != phaseHooks_.end()) {
            // Runs a copy, as the hook may remove its own entry and so destroy the stored function
            // in the middle of the call.
            auto hook = it->hook;
            hook();
        }
    }
}

void Runtime::RunComponentStarts() {
    // Components added during the loop start next frame at the earliest.
    const size_t count = unstarted_.size();
    bool anyStarted = false;
    for (size_t i = 0; i < count; ++i) {
        Component* c = unstarted_[i];
        // An inactive or disabled component stays in the list and is tried again each frame.
        if (!c->started_ && c->IsActiveAndEnabled()) {
            c->RunStart();
            anyStarted = true;
        }
    }
    if (anyStarted)
        std::erase_if(unstarted_, [](const Component* c) { return c->started_; });
}

void Runtime::RunComponentUpdates(bool late) {
    // Components added during the loop get their first update next frame.
    // Those whose type has no such hook of its own (found out on the first
    // call) leave the list before the next pass.
    std::vector<Component*>& list = late ? lateUpdaters_ : updaters_;
    bool& drop = late ? dropLateUpdaters_ : dropUpdaters_;
    if (drop) {
        std::erase_if(
            list, [late](const Component* c) { return late ? c->noLateUpdate_ : c->noUpdate_; });
        drop = false;
    }
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (c->started_ && c->IsActiveAndEnabled()) {
            c->RunUpdate(late);
            // Only noted here: erasing now would shift the entries under the running index.
            if (late ? c->noLateUpdate_ : c->noUpdate_)
                drop = true;
        }
    }
}

void Runtime::FlushDestroyed() {
    // OnDestroy may destroy more; go until nothing is queued.
    for (int round = 0; round < 100 && !destroyQueue_.empty(); ++round) {
        // Takes the queue out whole, so requests made by the hooks below land in a fresh queue for
        // the next round. After 100 rounds anything left waits for the next call, so hooks that
        // keep destroying cannot hang the frame.
        auto queue = std::exchange(destroyQueue_, {});
        std::vector<Node*> nodes;
        std::vector<Component*> components;
        for (Object* o : queue) {
            if (auto* n = dynamic_cast<Node*>(o)) {
                nodes.push_back(n);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                components.push_back(c);
            }
        }
        // A node may sit under another destroyed node: only the top-most one
        // is unlinked; the rest go with it.
        std::erase_if(nodes, [&](Node* n) {
            for (Node* p = n->parent_; p; p = p->parent_) {
                if (std::find(nodes.begin(), nodes.end(), p) != nodes.end())
                    return true;
            }
            return false;
        });
        // A component on a destroyed node, or below one, is dropped here because that node's
        // RunDestroyCallbacks covers it. The search therefore starts at the component's own node.
        std::erase_if(components, [&](Component* c) {
            for (Node* p = c->node_; p; p = p->parent_) {
                if (std::find(nodes.begin(), nodes.end(), p) != nodes.end())
                    return true;
            }
            return false;
        });

        // The hooks run while the objects of this round are still allocated and linked, so they
        // can look at each other.
        for (Component* c : components)
            c->RunDestroy();
        for (Node* n : nodes)
            n->RunDestroyCallbacks();

        // Forget them in the update list before the memory goes.
        const auto destroyed = [](const Component* c) { return c->destroyRequested_; };
        std::erase_if(components_, destroyed);
        std::erase_if(unstarted_, destroyed);
        std::erase_if(updaters_, destroyed);
        std::erase_if(lateUpdaters_, destroyed);
        for (Component* c : components)
            c->node_->RemoveDestroyedComponents();
        for (Node* n : nodes)
            n->DetachFromOwner();  // the returned owner frees it
    }
}

void Runtime::Shutdown() {
    if (shutDown_)
        return;
    // Set first: Step and a second Shutdown, such as the destructor's after an explicit call, then
    // return at once.
    shutDown_ = true;
    scheduler_.Shutdown();
    for (auto& root : roots_) {
        // A root flagged by Node::Destroy is already queued; a second entry would have it detached
        // twice.
        if (!root->destroyRequested_) {
            root->MarkDestroyed();
            destroyQueue_.push_back(root.get());
        }
    }
    FlushDestroyed();
    // The OnDestroy hooks may have given the scheduler new work since the first call.
    scheduler_.Shutdown();
    tweens_->KillAll(false);
}

}  // namespace host
