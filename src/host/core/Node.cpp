/*
 * Keeps the node tree, its cached world transforms and its active state consistent. Setters change
 * local values and flag the subtree dirty; getters recompute a world value on the first read,
 * pulling from the parent upwards, so a node with clean values has clean ancestors. A unique_ptr
 * in the parent or in the runtime's root list owns each node, and moving a node takes that pointer
 * out and hands it on. Destroy only flags and queues; the runtime later runs the callbacks and
 * frees the memory.
 */
#include "host/core/Node.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "host/core/Runtime.h"

namespace host {

Node::Node(host::Runtime& runtime, std::string name) : runtime_(runtime), name_(std::move(name)) {}

Node::~Node() = default;

size_t Node::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : runtime_.roots_;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this)
            return i;
    }
    return 0;
}

void Node::SetSiblingIndex(size_t index) {
    auto& list = parent_ ? parent_->children_ : runtime_.roots_;
    const size_t from = SiblingIndex();
    // The index is the final position, counted after the node is taken out: in [A, B, C], moving A
    // to 2 gives [B, C, A]. The pointer is moved out before the erase, which would otherwise free
    // the node.
    index = std::min(index, list.size() - 1);
    auto self = std::move(list[from]);
    list.erase(list.begin() + static_cast<ptrdiff_t>(from));
    list.insert(list.begin() + static_cast<ptrdiff_t>(index), std::move(self));
}

Node* Node::CreateChild(std::string name) {
    return runtime_.CreateNode(std::move(name), this);
}

// The caller receives ownership: dropping the result frees the node with its subtree.
std::unique_ptr<Node> Node::DetachFromOwner() {
    if (!parent_)
        return runtime_.TakeRoot(this);
    auto& list = parent_->children_;
    auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == this; });
    std::unique_ptr<Node> self = std::move(*it);
    list.erase(it);
    parent_ = nullptr;
    return self;
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
    // Refuses a move under itself or a descendant, which would make a loop that no root owns.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this)))
        return;
    const Vec3 worldPos = Position();
    const Quat worldRot = Rotation();
    const Vec3 worldScale = LossyScale();

    std::unique_ptr<Node> self = DetachFromOwner();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(std::move(self));
    } else {
        runtime_.AddRoot(std::move(self));
    }
    MarkTransformDirty(true);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // Divides by the new parent's scale per axis, with its sign restored: a world scale of 2
        // under -4 gives 2 / 4 * -1 = -0.5. The small constants keep a parent scale of 0 from
        // causing a division by zero.
        const Vec3 parentScale = parent ? parent->LossyScale() : Vec3(1);
        SetLocalScale(worldScale / glm::max(glm::abs(parentScale), Vec3(1e-6f)) *
                      glm::sign(parentScale + Vec3(1e-12f)));
    }
    UpdateActiveInHierarchy();
}

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->parent_) {
        if (n == ancestor)
            return true;
    }
    return false;
}

// An empty path returns this node, and empty parts are skipped, so "a//b" equals "a/b". At each
// level the first child with the name is taken; there is no going back to a later sibling of the
// same name.
Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    while (!path.empty() && current) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty())
            continue;
        const Node* next = nullptr;
        for (const auto& child : current->children_) {
            if (child->name_ == part) {
                next = child.get();
                break;
            }
        }
        current = next;
    }
    return const_cast<Node*>(current);
}

Node* Node::Root() {
    Node* n = this;
    while (n->parent_)
        n = n->parent_;
    return n;
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    UpdateActiveInHierarchy();
}

void Node::UpdateActiveInHierarchy() {
    const bool active = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    // No change here means none below, so the walk stops: hiding a parent does not touch a child
    // that was already inactive.
    if (active == activeInHierarchy_)
        return;
    activeInHierarchy_ = active;
    // Components first, then children: a parent's OnEnable sees its children
    // still in their old state, as a parent should.
    for (size_t i = 0; i < components_.size(); ++i)
        components_[i]->RefreshActivation();
    // Walked by index with the size read again, since a hook may add children and so move the
    // storage; the same goes for the components above.
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->UpdateActiveInHierarchy();
}

void Node::MarkTransformDirty(bool rotationScale) {
    // Already flagged: so is everything below.
    if (worldDirty_ && (!rotationScale || rotationScaleDirty_))
        return;
    worldDirty_ = true;
    inverseDirty_ = true;
    if (rotationScale)
        rotationScaleDirty_ = true;
    for (auto& child : children_)
        child->MarkTransformDirty(rotationScale);
}

void Node::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    worldDirty_ = false;  // force propagation to children below
    MarkTransformDirty(false);
}

void Node::SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    worldDirty_ = false;
    rotationScaleDirty_ = false;
    MarkTransformDirty(true);
}

void Node::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    worldDirty_ = false;
    rotationScaleDirty_ = false;
    MarkTransformDirty(true);
}

Vec3 Node::LocalEulerAngles() const {
    return EulerFromQuat(localRotation_);
}
void Node::SetLocalEulerAngles(const Vec3& degrees) {
    SetLocalRotation(QuatFromEuler(degrees));
}

const Mat4& Node::LocalToWorld() const {
    if (worldDirty_) {
        Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1), localScale_);
        localToWorld_ = parent_ ? parent_->LocalToWorld() * local : local;
        worldDirty_ = false;
    }
    return localToWorld_;
}

const Mat4& Node::WorldToLocal() const {
    // Brings the world matrix up to date first. worldDirty_ is never set without inverseDirty_, so
    // the inverse cannot lag behind the matrix.
    const Mat4& world = LocalToWorld();
    if (inverseDirty_) {
        worldToLocal_ = glm::inverse(world);
        inverseDirty_ = false;
    }
    return worldToLocal_;
}

Vec3 Node::Position() const {
    return Vec3(LocalToWorld()[3]);
}

void Node::SetPosition(const Vec3& world) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

Quat Node::Rotation() const {
    // Rotation and scale share one flag, so both are worked out together. The scale is the plain
    // per-axis product down the chain, which ignores any skew from rotated parents.
    if (rotationScaleDirty_) {
        worldRotation_ = parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
        lossyScale_ = parent_ ? parent_->LossyScale() * localScale_ : localScale_;
        rotationScaleDirty_ = false;
    }
    return worldRotation_;
}

void Node::SetRotation(const Quat& world) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * world : world);
}

Vec3 Node::EulerAngles() const {
    return EulerFromQuat(Rotation());
}
void Node::SetEulerAngles(const Vec3& degrees) {
    SetRotation(QuatFromEuler(degrees));
}

Vec3 Node::LossyScale() const {
    if (rotationScaleDirty_)
        Rotation();  // works out both
    return lossyScale_;
}

// Turns by the shortest arc from the current up to the target, on top of the present rotation, so
// the rest of the orientation is disturbed as little as possible. `up` must not have zero length,
// as it is normalized.
void Node::SetUp(const Vec3& up) {
    const Vec3 current = Up();
    const Vec3 target = glm::normalize(up);
    SetRotation(glm::rotation(current, target) * Rotation());
}

Vec3 Node::TransformPoint(const Vec3& local) const {
    return Vec3(LocalToWorld() * Vec4(local, 1));
}

Vec3 Node::InverseTransformPoint(const Vec3& world) const {
    return Vec3(WorldToLocal() * Vec4(world, 1));
}

Component* Node::AddComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The node and the runtime's lists must know the component before RefreshActivation, which may
    // run its Awake and OnEnable.
    c->node_ = this;
    components_.push_back(std::move(component));
    runtime_.Register(c);
    c->RefreshActivation();
    return c;
}

void Node::Destroy() {
    if (destroyRequested_)
        return;
    MarkDestroyed();
    runtime_.QueueDestroy(this);
}

// Flags the whole subtree at once, so GetComponent skips these components from now on although
// their hooks run later. Only the top node is queued.
void Node::MarkDestroyed() {
    destroyRequested_ = true;
    for (auto& c : components_)
        c->destroyRequested_ = true;
    for (auto& child : children_)
        child->MarkDestroyed();
}

void Node::RunDestroyCallbacks() {
    if (destroyCallbacksRun_)
        return;
    destroyCallbacksRun_ = true;
    // Children first: a parent's OnDestroy may still look at nothing below it.
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->RunDestroyCallbacks();
    for (size_t i = 0; i < components_.size(); ++i)
        components_[i]->RunDestroy();
}

void Node::RemoveDestroyedComponents() {
    for (auto& c : components_) {
        if (c->destroyRequested_)
            c->RunDestroy();
    }
    std::erase_if(components_, [](const auto& c) { return c->destroyRequested_; });
}

}  // namespace host
