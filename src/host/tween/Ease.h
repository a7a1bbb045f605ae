#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace host {

// The easing curves tweens can follow. All map 0 to 0 and 1 to 1; Back and
// Elastic overshoot in between.
enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    InOutElastic,
};

// Back's classic overshoot (about 10% past the end). Elastic uses the same
// number as its default amplitude.
inline constexpr float kDefaultOvershoot = 1.70158f;

// Progress (0..1 in time) to eased progress. `amplitude` is the overshoot for
// Back and the amplitude for Elastic (below 1 counts as 1); `period` is
// Elastic's period, 0 meaning the usual 0.3. Input outside 0..1 is clamped.
float Evaluate(Ease ease, float t, float amplitude = kDefaultOvershoot, float period = 0);

// A hand-made ease: time 0..1 in, eased progress out.
using EaseFunction = std::function<float(float)>;

// One key of a Curve: the value at `time`, with the slopes arriving at
// (inTangent) and leaving (outTangent) the key.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

// A keyframed curve, evaluated by cubic Hermite between keys (the same shape
// an artist's animation curve has). Flat before the first key and after the
// last one. Used as an ease it is sampled at 0..1.
class Curve {
  public:
    Curve() = default;
    Curve(std::initializer_list<Keyframe> keys);
    explicit Curve(std::vector<Keyframe> keys);

    // Keeps the keys sorted by time.
    void AddKey(const Keyframe& key);
    const std::vector<Keyframe>& Keys() const { return keys_; }
    // 0 for an empty curve.
    float Evaluate(float time) const;

  private:
    std::vector<Keyframe> keys_;
};

}  // namespace host
