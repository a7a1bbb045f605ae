#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Object.h"

namespace host {

class Runtime;

// A scene object: a name, an active flag, a place in the hierarchy, a local
// transform and components. Parents own their children; root nodes are owned
// by the runtime.
class Node : public Object {
  public:
    Node(host::Runtime& runtime, std::string name);
    ~Node() override;

    host::Runtime& Runtime() const { return runtime_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // --- hierarchy ---
    Node* Parent() const { return parent_; }
    size_t ChildCount() const { return children_.size(); }
    Node* Child(size_t index) const { return children_.at(index).get(); }
    const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);
    // A new child at the end of the child list.
    Node* CreateChild(std::string name);
    // Room for `count` children and components in all, so building a known
    // tree does not grow the lists one by one.
    void ReserveChildren(size_t count) { children_.reserve(count); }
    void ReserveComponents(size_t count) { components_.reserve(count); }
    // Moves this node under `parent` (null: a root). With worldPositionStays the
    // world transform is kept, otherwise the local one.
    void SetParent(Node* parent, bool worldPositionStays = true);
    bool IsChildOf(const Node* ancestor) const;
    // Child by slash-separated path of names ("a/b/c_btn"), relative to this node.
    Node* Find(std::string_view path) const;
    Node* Root();

    // --- activity ---
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Survives scene loads (only for root nodes; a child follows its root).
    void SetPersistent(bool persistent) { persistent_ = persistent; }
    bool Persistent() const { return persistent_; }

    // --- transform ---
    const Vec3& LocalPosition() const { return localPosition_; }
    const Quat& LocalRotation() const { return localRotation_; }
    const Vec3& LocalScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    Vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const Vec3& degrees);

    Vec3 Position() const;
    void SetPosition(const Vec3& world);
    Quat Rotation() const;
    void SetRotation(const Quat& world);
    Vec3 EulerAngles() const;
    void SetEulerAngles(const Vec3& degrees);
    Vec3 LossyScale() const;
    Vec3 Up() const { return Rotation() * kUp; }
    Vec3 Forward() const { return Rotation() * kForward; }
    Vec3 Right() const { return Rotation() * kRight; }
    void SetUp(const Vec3& up);

    const Mat4& LocalToWorld() const;
    const Mat4& WorldToLocal() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }

    // --- components ---
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* AddComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !t->IsDestroyRequested())
                return t;
        }
        return nullptr;
    }
    // This node first, then its descendants depth-first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_)
            return nullptr;
        if (auto* t = GetComponent<T>())
            return t;
        for (const auto& child : children_) {
            if (auto* t = child->GetComponentInChildren<T>(includeInactive))
                return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren<T>(found, includeInactive);
        return found;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_) {
            if (auto* t = n->GetComponent<T>())
                return t;
        }
        return nullptr;
    }

    // Deferred to the end of the frame; children go with it.
    void Destroy();

  private:
    friend class Runtime;
    friend class Component;

    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_)
            return;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !t->IsDestroyRequested())
                found.push_back(t);
        }
        for (const auto& child : children_)
            child->CollectInChildren<T>(found, includeInactive);
    }

    void UpdateActiveInHierarchy();
    // Flags this node and its subtree for recomputing their world transform;
    // with `rotationScale` their world rotation and lossy scale too (a
    // position change leaves those as they are).
    void MarkTransformDirty(bool rotationScale);
    std::unique_ptr<Node> DetachFromOwner();
    void MarkDestroyed();
    void RunDestroyCallbacks();
    void RemoveDestroyedComponents();

    host::Runtime& runtime_;
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool destroyCallbacksRun_ = false;

    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    // World values worked out on demand and kept until the node or one of
    // its ancestors moves: a dirty node's whole subtree is dirty too.
    mutable Mat4 localToWorld_{1};
    mutable Mat4 worldToLocal_{1};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 lossyScale_{1, 1, 1};
    mutable bool worldDirty_ = true;
    mutable bool inverseDirty_ = true;
    mutable bool rotationScaleDirty_ = true;
};

}  // namespace host
