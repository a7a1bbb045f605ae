/*
 * Builds the tweens that act on nodes, plus delayed calls and sequences, and hands them to the
 * current Runtime's TweenManager. The node helpers at the end answer a null node with a logged
 * error and an empty handle; otherwise MakeNodeTween constructs a core, makes the node its target
 * and passes it to Register. The node cores here supply what differs per kind: Capture reads start
 * values when the tween starts, Apply writes the node for a point of a loop, and Shift moves the
 * captured values on by whole loops. Timing and callbacks stay in TweenCore.
 */
#include "host/tween/Tweens.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/quaternion_exponential.hpp>

#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/tween/SequenceCore.h"

namespace host {

namespace detail {

// The manager's list shares ownership of the core, so it lives on if the caller drops the handle.
// The handle is made first because the move empties `core`.
Tween Register(std::shared_ptr<TweenCore> core) {
    Tween handle(core);
    Runtime::Current().Tweens().Add(std::move(core));
    return handle;
}

namespace {

enum class NodeProperty { Position, LocalPosition, LocalScale };

// A node's Vec3 property. Only touched after the tween checked its target.
struct NodeAccess {
    // Not owned. MakeNodeTween makes the same node the tween's target, and TweenCore checks that
    // target before it captures or renders.
    Node* node;
    NodeProperty property;

    Vec3 Get() const {
        switch (property) {
            case NodeProperty::Position:
                return node->Position();
            case NodeProperty::LocalPosition:
                return node->LocalPosition();
            case NodeProperty::LocalScale:
                return node->LocalScale();
        }
        return {};
    }
    void Set(const Vec3& value) const {
        switch (property) {
            case NodeProperty::Position:
                node->SetPosition(value);
                break;
            case NodeProperty::LocalPosition:
                node->SetLocalPosition(value);
                break;
            case NodeProperty::LocalScale:
                node->SetLocalScale(value);
                break;
        }
    }
};

// One axis of a node property; the other axes are read back on every write so
// tweens on different axes of the same node combine.
struct NodeAxisAccess {
    NodeAccess whole;
    int axis;

    float Get() const { return whole.Get()[axis]; }
    void Set(float value) const {
        Vec3 v = whole.Get();
        v[axis] = value;
        whole.Set(v);
    }
};

// The straight move follows the ease; the hops follow plain time so every
// hop is an even parabola.
class JumpTween final : public ValueCore<JumpTween> {
  public:
    // Negative jumps count as 0, which leaves a plain straight move, since hop then stays 0.
    JumpTween(NodeAccess access, const Vec3& to, float power, int jumps, float duration)
        : access_(access), given_(to), power_(power), jumps_(std::max(0, jumps)) {
        SetDuration(duration);
    }

    void Capture() override {
        start_ = access_.Get();
        end_ = Relative() ? start_ + given_ : given_;
        change_ = end_ - start_;
    }

    void Apply(float eased, float linear) {
        // At 1 the stored end is used, since start_ + change_ may round to a slightly different
        // value.
        Vec3 p = eased == 1.0f ? end_ : start_ + change_ * eased;
        const float hop = std::clamp(linear, 0.0f, 1.0f) * static_cast<float>(jumps_);
        const float f = hop - std::floor(hop);
        // 4f(1 - f) is 0 at both ends of a hop and 1 in the middle, so power_ is the height of a
        // hop. With 2 jumps, linear 0.25 gives hop 0.5, the first peak; linear 1 gives hop 2 and f
        // 0, a landing.
        p.y += power_ * 4.0f * f * (1.0f - f);
        access_.Set(p);
    }

    // Start and end move together and change_ stays, so each loop covers the same distance: from 0
    // to 3, Shift(2) makes it 6 to 9.
    void Shift(int loops) {
        const Vec3 offset = change_ * static_cast<float>(loops);
        start_ += offset;
        end_ += offset;
    }

  private:
    NodeAccess access_;
    Vec3 given_;
    float power_;
    int jumps_;
    Vec3 start_{0}, end_{0}, change_{0};
};

// Turns a node in one of four ways. Shortest blends two orientations; Beyond360 blends Euler
// angles, since a quaternion can't tell 720 degrees from 0; the two AxisAdd modes grow a turn from
// zero and apply it to start_.
class RotateTween final : public ValueCore<RotateTween> {
  public:
    RotateTween(Node* node, bool local, const Vec3& euler, RotateMode mode, float duration)
        : node_(node), local_(local), euler_(euler), mode_(mode), step_(QuatFromEuler(euler)) {
        SetDuration(duration);
    }

    void Capture() override {
        start_ = Get();
        switch (mode_) {
            case RotateMode::Shortest:
                end_ = Relative() ? start_ * step_ : step_;
                break;
            case RotateMode::Beyond360:
                startEuler_ = EulerFromQuat(start_);
                endEuler_ = Relative() ? startEuler_ + euler_ : euler_;
                break;
            case RotateMode::LocalAxisAdd:
            case RotateMode::WorldAxisAdd:
                break;
        }
    }

    void Apply(float eased, float) {
        Quat q;
        switch (mode_) {
            case RotateMode::Shortest:
                // glm::slerp goes the shorter way round. Just the exact value 1 takes end_, so an
                // ease that overshoots past 1 still turns beyond it.
                q = eased == 1.0f ? end_ : glm::slerp(start_, end_, eased);
                break;
            case RotateMode::Beyond360:
                // From 0 to 720, eased 0.25 shows 180 and 0.5 a full turn.
                q = QuatFromEuler(startEuler_ + (endEuler_ - startEuler_) * eased);
                break;
            case RotateMode::LocalAxisAdd:
                // The partial turn is built from scaled angles, so turns past
                // 360 and back-to-back +90/-90 legs both come out right.
                q = start_ * QuatFromEuler(euler_ * eased);
                break;
            case RotateMode::WorldAxisAdd:
                // On the left the turn is about the outer axes; on the right, as above, it is
                // about the node's own.
                q = QuatFromEuler(euler_ * eased) * start_;
                break;
        }
        Set(glm::normalize(q));
    }

    void Shift(int loops) {
        switch (mode_) {
            case RotateMode::Shortest: {
                // d is the turn from start to end in the node's own axes, repeated `loops` times.
                // It is worked out before start_ changes, as it depends on it. From 0 to 90
                // degrees about one axis, Shift(2) gives 180 to 270.
                const Quat d = Power(glm::inverse(start_) * end_, loops);
                start_ = start_ * d;
                end_ = end_ * d;
                break;
            }
            case RotateMode::Beyond360: {
                const Vec3 change = (endEuler_ - startEuler_) * static_cast<float>(loops);
                startEuler_ += change;
                endEuler_ += change;
                break;
            }
            case RotateMode::LocalAxisAdd:
                // Apply at eased 1 ends at start_ times this same full turn, so a shift by one
                // begins where the last loop stopped.
                start_ = start_ * Power(step_, loops);
                break;
            case RotateMode::WorldAxisAdd:
                start_ = Power(step_, loops) * start_;
                break;
        }
    }

  private:
    // q applied n times (negative: undone); exact products for the usual
    // handful of loops, the closed form when a long frame skipped many.
    static Quat Power(const Quat& q, int n) {
        const Quat unit = n < 0 ? glm::inverse(q) : q;
        const int count = n < 0 ? -n : n;
        if (count > 16)
            return glm::normalize(glm::pow(unit, static_cast<float>(count)));
        Quat result(1, 0, 0, 0);
        for (int i = 0; i < count; ++i)
            result = result * unit;
        return result;
    }

    Quat Get() const { return local_ ? node_->LocalRotation() : node_->Rotation(); }
    void Set(const Quat& q) const {
        if (local_) {
            node_->SetLocalRotation(q);
        } else {
            node_->SetRotation(q);
        }
    }

    Node* node_;
    bool local_;
    Vec3 euler_;
    RotateMode mode_;
    Quat step_;
    Quat start_{1, 0, 0, 0};
    Quat end_{1, 0, 0, 0};
    Vec3 startEuler_{0}, endEuler_{0};
};

// Moves along the waypoints at constant speed: the path is measured once at
// start into a table of (arc length, curve parameter) samples, and each frame
// looks up how far along it should be.
class PathTween final : public ValueCore<PathTween> {
  public:
    PathTween(NodeAccess access, std::vector<Vec3> waypoints, PathType type, int resolution,
              float duration)
        : access_(access),
          given_(std::move(waypoints)),
          type_(type),
          resolution_(std::clamp(resolution, 1, kMaxResolution)) {
        SetDuration(duration);
    }

    // The node's own place is put first, so three waypoints make three segments. Relative
    // waypoints are offsets from that start, not from one another.
    void Capture() override {
        const Vec3 start = access_.Get();
        points_.clear();
        points_.push_back(start);
        for (const Vec3& w : given_)
            points_.push_back(Relative() ? start + w : w);
        Measure();
    }

    void Apply(float eased, float) {
        // No waypoints, or all of them at the start, leave no distance to travel. Testing the size
        // first also keeps lengths_.back() off an empty table before Capture has run.
        if (points_.size() < 2 || lengths_.back() <= 0) {
            access_.Set(points_.empty() ? Vec3(0) : points_.back());
            return;
        }
        if (eased >= 1.0f) {
            access_.Set(points_.back());
            return;
        }
        const float distance = std::max(eased, 0.0f) * lengths_.back();
        // Finds the last sample at or before `distance`. With lengths_ {0, 2, 6} and params_ {0,
        // 1, 2}, eased 0.5 is distance 3: next is index 2, i is 1, f is (3 - 2) / 4 = 0.25, and
        // the point is at u 1.25.
        const auto next = std::upper_bound(lengths_.begin(), lengths_.end(), distance);
        const size_t i =
            std::min(static_cast<size_t>(std::max<ptrdiff_t>(next - lengths_.begin() - 1, 0)),
                     lengths_.size() - 2);
        // Repeated points can give a span of 0, where f stays 0 instead of dividing.
        const float span = lengths_[i + 1] - lengths_[i];
        const float f = span > 0 ? (distance - lengths_[i]) / span : 0.0f;
        access_.Set(PointAt(params_[i] + (params_[i + 1] - params_[i]) * f));
    }

    void Shift(int loops) {
        // Each loop continues from the last one's end, same shape.
        const Vec3 offset = (points_.back() - points_.front()) * static_cast<float>(loops);
        // lengths_ and params_ stay valid, since moving all points alike changes no distance.
        for (Vec3& p : points_)
            p += offset;
    }

  private:
    // More samples than this buy nothing visible and cost memory per tween.
    static constexpr int kMaxResolution = 256;

    // Builds matching tables that start with length 0 at u 0 and then hold one entry per sample: 3
    // curved segments at resolution 10 give 31. lengths_ never falls, which the binary search in
    // Apply depends on.
    void Measure() {
        lengths_.assign(1, 0.0f);
        params_.assign(1, 0.0f);
        const int segments = static_cast<int>(points_.size()) - 1;
        // A straight segment has even speed in u, so its end is enough; a curve is measured as
        // short chords, which come closer to its true length with more samples.
        const int samples = type_ == PathType::Linear ? 1 : resolution_;
        float total = 0;
        Vec3 previous = points_.front();
        for (int seg = 0; seg < segments; ++seg) {
            for (int s = 1; s <= samples; ++s) {
                const float u = static_cast<float>(seg) + static_cast<float>(s) / samples;
                const Vec3 p = PointAt(u);
                total += glm::length(p - previous);
                lengths_.push_back(total);
                params_.push_back(u);
                previous = p;
            }
        }
    }

    // `u`: segment index plus the fraction into that segment.
    Vec3 PointAt(float u) const {
        const int last = static_cast<int>(points_.size()) - 1;
        // The end of the path belongs to the final segment at t 1: with 3 points, u 2 gives seg 1.
        // At least two points are needed, or the clamp range is empty; Measure and Apply don't
        // call this with fewer.
        const int seg = std::clamp(static_cast<int>(u), 0, last - 1);
        const float t = u - static_cast<float>(seg);
        const Vec3& p1 = points_[seg];
        const Vec3& p2 = points_[seg + 1];
        if (type_ == PathType::Linear)
            return p1 + (p2 - p1) * t;
        // Past the ends, mirror the neighbour so the curve leaves and arrives
        // heading along the first and last segment.
        const Vec3 p0 = seg > 0 ? points_[seg - 1] : 2.0f * p1 - p2;
        const Vec3 p3 = seg + 2 <= last ? points_[seg + 2] : 2.0f * p2 - p1;
        const float t2 = t * t;
        const float t3 = t2 * t;
        // Uniform Catmull-Rom: t 0 gives p1 and t 1 gives p2, so segments join at the waypoints.
        // The slope at p1 is (p2 - p0) / 2, the same as the segment before it ends with, so there
        // is no corner.
        return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                       (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
    }

    NodeAccess access_;
    std::vector<Vec3> given_;
    PathType type_;
    int resolution_;
    std::vector<Vec3> points_;
    std::vector<float> lengths_;
    std::vector<float> params_;
};

// Runs its action at the end of every loop; the loop length is the wait.
class CallTween final : public TweenCore {
  public:
    CallTween(float delay, std::function<void()> action) : action_(std::move(action)) {
        // A wait of 0 or less becomes length 0, whose loop ends on the first update.
        SetDuration(delay);
        SetDefaultEase(Ease::Linear);
    }

  protected:
    void Render(int, float progress) override {
        // Forward shows 1 at each loop end, and Fire puts the action back afterwards, so with
        // several loops it runs again each time.
        if (progress >= 1.0f)
            Fire(action_);
    }

  private:
    std::function<void()> action_;
};

bool CheckNode(const Node* node, const char* what) {
    if (node)
        return true;
    log::Error("tweens::{} on a null node", what);
    return false;
}

// The target is set before the manager gets the tween, so KillTarget finds it by node and it dies
// silently once the node is gone. `node` isn't passed on to Core, so args must carry it as well.
template <class Core, class... Args>
Tween MakeNodeTween(Node* node, Args&&... args) {
    auto core = std::make_shared<Core>(std::forward<Args>(args)...);
    core->SetTarget(node);
    return Register(std::move(core));
}

Tween MoveVec3(Node* node, NodeProperty property, const Vec3& to, float duration,
               const char* what) {
    if (!CheckNode(node, what))
        return {};
    return MakeNodeTween<ValueTween<Vec3, NodeAccess>>(node, NodeAccess{node, property}, to,
                                                       duration);
}

Tween MoveAxis(Node* node, NodeProperty property, int axis, float to, float duration,
               const char* what) {
    if (!CheckNode(node, what))
        return {};
    return MakeNodeTween<ValueTween<float, NodeAxisAccess>>(
        node, NodeAxisAccess{{node, property}, axis}, to, duration);
}

}  // namespace
}  // namespace detail

namespace tweens {

using detail::NodeProperty;

Tween Move(Node* node, const Vec3& to, float duration) {
    return detail::MoveVec3(node, NodeProperty::Position, to, duration, "Move");
}
Tween MoveX(Node* node, float to, float duration) {
    return detail::MoveAxis(node, NodeProperty::Position, 0, to, duration, "MoveX");
}
Tween MoveY(Node* node, float to, float duration) {
    return detail::MoveAxis(node, NodeProperty::Position, 1, to, duration, "MoveY");
}
Tween MoveZ(Node* node, float to, float duration) {
    return detail::MoveAxis(node, NodeProperty::Position, 2, to, duration, "MoveZ");
}

Tween LocalMove(Node* node, const Vec3& to, float duration) {
    return detail::MoveVec3(node, NodeProperty::LocalPosition, to, duration, "LocalMove");
}
Tween LocalMoveX(Node* node, float to, float duration) {
    return detail::MoveAxis(node, NodeProperty::LocalPosition, 0, to, duration, "LocalMoveX");
}
Tween LocalMoveY(Node* node, float to, float duration) {
    return detail::MoveAxis(node, NodeProperty::LocalPosition, 1, to, duration, "LocalMoveY");
}
Tween LocalMoveZ(Node* node, float to, float duration) {
    return detail::MoveAxis(node, NodeProperty::LocalPosition, 2, to, duration, "LocalMoveZ");
}

Tween Jump(Node* node, const Vec3& to, float jumpPower, int numJumps, float duration) {
    if (!detail::CheckNode(node, "Jump"))
        return {};
    return detail::MakeNodeTween<detail::JumpTween>(
        node, detail::NodeAccess{node, NodeProperty::Position}, to, jumpPower, numJumps, duration);
}
Tween LocalJump(Node* node, const Vec3& to, float jumpPower, int numJumps, float duration) {
    if (!detail::CheckNode(node, "LocalJump"))
        return {};
    return detail::MakeNodeTween<detail::JumpTween>(
        node, detail::NodeAccess{node, NodeProperty::LocalPosition}, to, jumpPower, numJumps,
        duration);
}

Tween Scale(Node* node, const Vec3& to, float duration) {
    return detail::MoveVec3(node, NodeProperty::LocalScale, to, duration, "Scale");
}
Tween Scale(Node* node, float to, float duration) {
    return detail::MoveVec3(node, NodeProperty::LocalScale, Vec3(to), duration, "Scale");
}
Tween ScaleX(Node* node, float to, float duration) {
    return detail::MoveAxis(node, NodeProperty::LocalScale, 0, to, duration, "ScaleX");
}
Tween ScaleY(Node* node, float to, float duration) {
    return detail::MoveAxis(node, NodeProperty::LocalScale, 1, to, duration, "ScaleY");
}
Tween ScaleZ(Node* node, float to, float duration) {
    return detail::MoveAxis(node, NodeProperty::LocalScale, 2, to, duration, "ScaleZ");
}

Tween Rotate(Node* node, const Vec3& euler, float duration, RotateMode mode) {
    if (!detail::CheckNode(node, "Rotate"))
        return {};
    // The first node is the target, the second the one RotateTween turns; false picks Rotation
    // over LocalRotation.
    return detail::MakeNodeTween<detail::RotateTween>(node, node, false, euler, mode, duration);
}
Tween LocalRotate(Node* node, const Vec3& euler, float duration, RotateMode mode) {
    if (!detail::CheckNode(node, "LocalRotate"))
        return {};
    return detail::MakeNodeTween<detail::RotateTween>(node, node, true, euler, mode, duration);
}

// `duration` covers the whole path, not one segment, and `resolution` matters for curved paths
// alone.
Tween Path(Node* node, std::vector<Vec3> waypoints, float duration, PathType type, int resolution) {
    if (!detail::CheckNode(node, "Path"))
        return {};
    return detail::MakeNodeTween<detail::PathTween>(
        node, detail::NodeAccess{node, NodeProperty::Position}, std::move(waypoints), type,
        resolution, duration);
}
Tween LocalPath(Node* node, std::vector<Vec3> waypoints, float duration, PathType type,
                int resolution) {
    if (!detail::CheckNode(node, "LocalPath"))
        return {};
    return detail::MakeNodeTween<detail::PathTween>(
        node, detail::NodeAccess{node, NodeProperty::LocalPosition}, std::move(waypoints), type,
        resolution, duration);
}

// No target is set here that could end the call early, so what the callback captures must stay
// valid until it has run or the tween is killed.
Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
    auto core = std::make_shared<detail::CallTween>(delay, std::move(callback));
    core->SetIgnoreTimeScale(ignoreTimeScale);
    return detail::Register(std::move(core));
}

// Adds the core itself because Register returns a Tween. The class needs its host:: prefix, as
// this function hides the name inside tweens.
host::Sequence Sequence() {
    auto core = std::make_shared<detail::SequenceCore>();
    host::Sequence handle(core);
    Runtime::Current().Tweens().Add(std::move(core));
    return handle;
}

}  // namespace tweens
}  // namespace host
