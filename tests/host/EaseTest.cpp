/*
 * Checks the ease functions and the keyed Curve against values worked out beforehand. A table
 * fixes the shape of the eases at single points, and a loop over the enum fixes both ends and the
 * clamping. The last test covers tangents, key order and times outside the keys.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/tween/Ease.h"

namespace {

using host::Ease;

struct EasePoint {
    Ease ease;
    float t;
    float expected;
    // Rows with three values get these defaults. The Back eases read amplitude as their overshoot,
    // the Elastic ones as the height of the swing.
    float amplitude = host::kDefaultOvershoot;
    float period = 0;
};

TEST(EaseTest, KnownPoints) {
    // Related rows can be derived from each other: InBounce at 0.5 is 1 - 0.765625 = 0.234375, and
    // InOutBounce at 0.25 is half of that, 0.1171875.
    const std::vector<EasePoint> points = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InSine, 0.5f, 0.29289322f},
        {Ease::OutSine, 0.5f, 0.70710678f},
        {Ease::InOutSine, 0.25f, 0.14644661f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::InBack, 0.5f, -0.125f, 2.0f},  // overshoot 2: 0.25 * (3 * 0.5 - 2)
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
        {Ease::OutElastic, 0.5f, 0.97836626f},
        // Amplitude below 1 counts as 1 and period 0 as 0.3.
        {Ease::OutElastic, 0.5f, 1.015625f, 0.5f, 0},
        {Ease::OutElastic, 0.5f, 1.015625f, 1.0f, 0.3f},
        {Ease::OutElastic, 0.25f, 1.1767767f, 2.0f, 0.5f},
        {Ease::InElastic, 0.5f, -0.015625f, 1.0f, 0},
        {Ease::InOutElastic, 0.25f, 0.0119694f, 1.0f, 0},
        {Ease::InOutElastic, 0.75f, 1.0018578f},
    };
    for (const EasePoint& p : points) {
        SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(p.ease) << " at " << p.t
                                        << " amplitude " << p.amplitude);
        EXPECT_NEAR(host::Evaluate(p.ease, p.t, p.amplitude, p.period), p.expected, 1e-5f);
    }
}

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
    // Relies on Linear being the first value and InOutElastic the last, with no gaps; an ease
    // added after it would not be covered. The ends are compared exactly, without a tolerance.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutElastic); ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(host::Evaluate(static_cast<Ease>(e), 0.0f), 0.0f);
        EXPECT_EQ(host::Evaluate(static_cast<Ease>(e), 1.0f), 1.0f);
        // Out of range input is clamped to the ends.
        EXPECT_EQ(host::Evaluate(static_cast<Ease>(e), 1.5f), 1.0f);
        EXPECT_EQ(host::Evaluate(static_cast<Ease>(e), -0.5f), 0.0f);
    }
}

TEST(EaseTest, CurveInterpolatesKeysWithTangents) {
    // Slope 1 at both ends of a 0..1 ramp: the Hermite curve is the straight line.
    const host::Curve line{{0, 0, 1, 1}, {1, 1, 1, 1}};
    EXPECT_NEAR(line.Evaluate(0.3f), 0.3f, 1e-6f);

    // Flat tangents give the smoothstep shape: 3s^2 - 2s^3.
    const host::Curve smooth{{0, 0, 0, 0}, {2, 4, 0, 0}};
    // s is the position between the keys at 0 and 2, so time 0.5 gives s = 0.25, s^2 = 0.0625 and
    // s^3 = 0.015625. The value is 4 * (0.1875 - 0.03125) = 0.625.
    EXPECT_NEAR(smooth.Evaluate(0.5f), 4.0f * (3 * 0.0625f - 2 * 0.015625f), 1e-5f);
    EXPECT_FLOAT_EQ(smooth.Evaluate(1.0f), 2.0f);

    // Keys added out of order are sorted; outside the keys the curve is flat.
    host::Curve pulse;
    pulse.AddKey({1, 0});
    pulse.AddKey({0, 0});
    pulse.AddKey({0.5f, 1});
    // At the time of a key the curve gives that key's value.
    EXPECT_FLOAT_EQ(pulse.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(pulse.Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(pulse.Evaluate(3.0f), 0.0f);
    EXPECT_EQ(pulse.Keys().front().time, 0.0f);

    // A curve without keys evaluates to 0.
    EXPECT_EQ(host::Curve{}.Evaluate(0.5f), 0.0f);
}

}  // namespace
