#pragma once

#include <cmath>
#include <functional>
#include <type_traits>
#include <utility>

#include "host/core/Math.h"
#include "host/tween/TweenCore.h"

namespace host::detail {

// Arithmetic a tweened value type needs.
template <class T>
struct TweenOps {
    static T Add(const T& a, const T& b) { return a + b; }
    static T Sub(const T& a, const T& b) { return a - b; }
    static T Scale(const T& v, float s) { return v * s; }
    static T At(const T& start, const T& change, float e) { return start + change * e; }
};

template <>
struct TweenOps<int> {
    static int Add(int a, int b) { return a + b; }
    static int Sub(int a, int b) { return a - b; }
    static int Scale(int v, float s) { return static_cast<int>(std::lround(v * s)); }
    static int At(int start, int change, float e) {
        return start + static_cast<int>(std::lround(change * e));
    }
};

template <>
struct TweenOps<Color> {
    static Color Add(const Color& a, const Color& b) {
        return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
    }
    static Color Sub(const Color& a, const Color& b) {
        return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
    }
    static Color Scale(const Color& v, float s) { return {v.r * s, v.g * s, v.b * s, v.a * s}; }
    static Color At(const Color& start, const Color& change, float e) {
        return Add(start, Scale(change, e));
    }
};

template <class T>
inline constexpr bool kTweenable =
    std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, Vec2> ||
    std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4> || std::is_same_v<T, Color>;

// Shared frame logic for tween kinds: keeps incremental loops shifted, then
// hands the eased progress to the kind without a second virtual call.
// Derived provides Apply(float eased, float linear) and Shift(int loops).
template <class Derived>
class ValueCore : public TweenCore {
  protected:
    void Render(int loop, float progress) final {
        if (loop != shiftedLoop_) {
            if (Looping() == LoopType::Incremental) {
                static_cast<Derived*>(this)->Shift(loop - shiftedLoop_);
            }
            shiftedLoop_ = loop;
        }
        const float linear = Directed(loop, progress);
        static_cast<Derived*>(this)->Apply(EaseValue(linear), linear);
    }
};

// Reads and writes through two functions; the general To() tween.
template <class T>
struct FunctionAccess {
    std::function<void(T)> set;  // called every frame, so first
    std::function<T()> get;
    T Get() const { return get(); }
    void Set(const T& value) const { set(value); }
};

// A value moving from wherever it is at start to an end value (or by an
// amount, when relative). Access reads and writes the value.
template <class T, class Access>
class ValueTween final : public ValueCore<ValueTween<T, Access>> {
  public:
    ValueTween(Access access, const T& endValue, float duration)
        : start_(endValue), end_(endValue), access_(std::move(access)), given_(endValue) {
        this->SetDuration(duration);
    }

    void Capture() override {
        start_ = access_.Get();
        end_ = this->Relative() ? Ops::Add(start_, given_) : given_;
        change_ = Ops::Sub(end_, start_);
    }

    void Apply(float eased, float) {
        // At the very end write the end value itself, not start + change.
        access_.Set(eased == 1.0f ? end_ : Ops::At(start_, change_, eased));
    }

    void Shift(int loops) {
        const T offset = Ops::Scale(change_, static_cast<float>(loops));
        start_ = Ops::Add(start_, offset);
        end_ = Ops::Add(end_, offset);
    }

  private:
    using Ops = TweenOps<T>;
    // Per-frame data first, right after the base's.
    T start_;
    T change_{};
    T end_;
    Access access_;
    T given_;
};

}  // namespace host::detail
