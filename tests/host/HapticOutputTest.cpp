#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "host/device/Haptics.h"

namespace host {
namespace {

using std::chrono::milliseconds;

struct RumbleCall {
    float low;
    float high;
    milliseconds duration;
};

// Stands in for a connected controller and keeps every rumble asked of it.
class FakeOutput : public HapticOutput {
  public:
    explicit FakeOutput(std::vector<RumbleCall>& out) : out_(out) {}
    bool Rumble(float low, float high, milliseconds duration) override {
        out_.push_back({low, high, duration});
        return true;
    }

  private:
    std::vector<RumbleCall>& out_;
};

class HapticOutputTest : public ::testing::Test {
  protected:
    void SetUp() override { device_.SetOutput(std::make_unique<FakeOutput>(rumbles_)); }
    std::vector<RumbleCall> rumbles_;
    HapticsDevice device_;
};

TEST_F(HapticOutputTest, EachKindRumblesWithItsPatternAndIsStillRecorded) {
    for (HapticKind kind :
         {HapticKind::Selection, HapticKind::Success, HapticKind::Warning, HapticKind::Failure,
          HapticKind::LightImpact, HapticKind::MediumImpact, HapticKind::HeavyImpact}) {
        rumbles_.clear();
        device_.Play(kind);
        ASSERT_EQ(rumbles_.size(), 1u) << ToString(kind);
        const RumblePattern pattern = RumbleFor(kind);
        EXPECT_FLOAT_EQ(rumbles_[0].low, pattern.low) << ToString(kind);
        EXPECT_FLOAT_EQ(rumbles_[0].high, pattern.high) << ToString(kind);
        EXPECT_EQ(rumbles_[0].duration, pattern.duration) << ToString(kind);
        EXPECT_GT(pattern.duration.count(), 0) << ToString(kind);
    }
    EXPECT_EQ(device_.Recorded().size(), 7u);
}

TEST_F(HapticOutputTest, HeavierImpactsRumbleHarder) {
    EXPECT_LT(RumbleFor(HapticKind::LightImpact).low, RumbleFor(HapticKind::MediumImpact).low);
    EXPECT_LT(RumbleFor(HapticKind::MediumImpact).low, RumbleFor(HapticKind::HeavyImpact).low);
}

TEST_F(HapticOutputTest, APlainVibrationRumblesFullyForItsLength) {
    device_.Vibrate(milliseconds(300));
    ASSERT_EQ(rumbles_.size(), 1u);
    EXPECT_FLOAT_EQ(rumbles_[0].low, 1.0f);
    EXPECT_FLOAT_EQ(rumbles_[0].high, 1.0f);
    EXPECT_EQ(rumbles_[0].duration, milliseconds(300));
}

TEST_F(HapticOutputTest, NothingRumblesWhileDisabledOrForNoLength) {
    device_.Vibrate(milliseconds(0));
    device_.SetEnabled(false);
    device_.Play(HapticKind::HeavyImpact);
    device_.Vibrate(milliseconds(300));
    EXPECT_TRUE(rumbles_.empty());
}

}  // namespace
}  // namespace host
