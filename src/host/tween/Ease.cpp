/*
 * Turns progress in time into eased progress in two independent ways. The free Evaluate pins both
 * ends, then picks a closed formula by Ease value, handing the bounce and elastic shapes to
 * helpers. Curve instead keeps its keys in a vector sorted by time and interpolates between the
 * two keys around the requested time. Its constructors and AddKey maintain that order, and the
 * binary search in Curve::Evaluate depends on it.
 */
#include "host/tween/Ease.h"

#include <algorithm>
#include <cmath>

#include "host/core/Math.h"

namespace host {

namespace {

constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

float OutBounce(float t) {
    if (t < 1.0f / 2.75f)
        return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float InBounce(float t) {
    return 1.0f - OutBounce(1.0f - t);
}

// Phase shift that makes the sine start at the right place for the amplitude;
// amplitudes below 1 would not reach the end value, so they count as 1.
float ElasticShift(float& amplitude, float period) {
    // The raised amplitude goes back through the reference, so callers must call this before they
    // use amplitude themselves. A quarter period is what the general formula gives at amplitude 1.
    // With amplitude 2 and period 0.3 the shift is 0.3 / 12 = 0.025.
    if (amplitude < 1.0f) {
        amplitude = 1.0f;
        return period / 4.0f;
    }
    return period / kTwoPi * std::asin(1.0f / amplitude);
}

float InElastic(float t, float amplitude, float period) {
    if (period == 0)
        period = 0.3f;
    const float s = ElasticShift(amplitude, period);
    t -= 1.0f;
    // At t = 0 the factor exp2(-10) is still about 0.001, so the formula alone does not start
    // exactly at 0; the pinned ends in Evaluate do that.
    return -(amplitude * std::exp2(10.0f * t) * std::sin((t - s) * kTwoPi / period));
}

float OutElastic(float t, float amplitude, float period) {
    if (period == 0)
        period = 0.3f;
    const float s = ElasticShift(amplitude, period);
    return amplitude * std::exp2(-10.0f * t) * std::sin((t - s) * kTwoPi / period) + 1.0f;
}

float InOutElastic(float t, float amplitude, float period) {
    // The period is stretched so each half wobbles like the one-sided curves.
    if (period == 0)
        period = 0.3f * 1.5f;
    const float s = ElasticShift(amplitude, period);
    // Time now runs from -1 to 1, and both branches give 0.5 at t = 0, where the halves meet.
    t = t * 2.0f - 1.0f;
    if (t < 0) {
        return -0.5f * (amplitude * std::exp2(10.0f * t) * std::sin((t - s) * kTwoPi / period));
    }
    return amplitude * std::exp2(-10.0f * t) * std::sin((t - s) * kTwoPi / period) * 0.5f + 1.0f;
}

}  // namespace

float Evaluate(Ease ease, float t, float amplitude, float period) {
    // Pinning the ends keeps a finished tween exactly on its end value.
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2.0f);
        case Ease::InOutQuad:
            // Doubling t gives each half its own 0..1 range. For t = 0.75: 1.5, then 0.5 after the
            // shift, and the result is -0.5 * (-0.75 - 1) = 0.875.
            t *= 2.0f;
            if (t < 1)
                return 0.5f * t * t;
            t -= 1.0f;
            return -0.5f * (t * (t - 2.0f) - 1.0f);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            t -= 1.0f;
            return t * t * t + 1.0f;
        case Ease::InOutCubic:
            t *= 2.0f;
            if (t < 1)
                return 0.5f * t * t * t;
            t -= 2.0f;
            return 0.5f * (t * t * t + 2.0f);
        // The result is negative while t is below s / (s + 1), about 0.63 with the default
        // overshoot. With s = 0 this is plain InCubic.
        case Ease::InBack: {
            const float s = amplitude;
            return t * t * ((s + 1.0f) * t - s);
        }
        case Ease::OutBack: {
            const float s = amplitude;
            t -= 1.0f;
            return t * t * ((s + 1.0f) * t + s) + 1.0f;
        }
        case Ease::InOutBack: {
            // Each half gets a stronger overshoot so the whole curve bulges
            // as far as the one-sided versions.
            const float s = amplitude * 1.525f;
            t *= 2.0f;
            if (t < 1)
                return 0.5f * (t * t * ((s + 1.0f) * t - s));
            t -= 2.0f;
            return 0.5f * (t * t * ((s + 1.0f) * t + s) + 2.0f);
        }
        case Ease::InBounce:
            return InBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5f)
                return InBounce(t * 2.0f) * 0.5f;
            return OutBounce(t * 2.0f - 1.0f) * 0.5f + 0.5f;
        case Ease::InElastic:
            return InElastic(t, amplitude, period);
        case Ease::OutElastic:
            return OutElastic(t, amplitude, period);
        case Ease::InOutElastic:
            return InOutElastic(t, amplitude, period);
    }
    // Reached only by a value that is not one of the enumerators; it is treated as linear.
    return t;
}

Curve::Curve(std::initializer_list<Keyframe> keys) : Curve(std::vector<Keyframe>(keys)) {}

// The sort is stable, so keys with equal times stay in the order given.
Curve::Curve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

// A key at an already used time goes after the existing ones, matching the constructor. Two keys
// at one time between others make a step: the curve approaches the first key's value and leaves
// from the last one's.
void Curve::AddKey(const Keyframe& key) {
    auto it = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float time, const Keyframe& k) { return time < k.time; });
    keys_.insert(it, key);
}

float Curve::Evaluate(float time) const {
    if (keys_.empty())
        return 0;
    if (time <= keys_.front().time)
        return keys_.front().value;
    if (time >= keys_.back().time)
        return keys_.back().value;
    // The checks above leave a time strictly between the first and last key, so next is neither
    // begin() nor end() and next - 1 exists.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    if (span <= 0)
        return b.value;
    const float s = (time - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Hermite basis; tangents are per unit of time, so they scale with the span.
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Halfway, the weights are 0.5, 0.125, 0.5 and -0.125. Keys at times 0 and 2 with values 0 and
    // 10 and flat tangents give 5 at time 1; an outTangent of 4 on the first adds 0.125 * 2 * 4 =
    // 1.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace host
