/*
 * Checks the static Haptics calls against a host::HapticsDevice that keeps a record of the effects
 * and vibrations reaching it. The fixture switches haptics on and attaches its own device, a test
 * calls Haptics, and the assertions read the record back. The switch and the attached device are
 * static, so they outlast one test and are put back in TearDown.
 */
#include <gtest/gtest.h>

#include "config/Haptics.h"
#include "host/device/Haptics.h"

namespace {

using Tessora::Audio::Haptics;
using Tessora::Audio::HapticType;

class HapticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Haptics::enabled = true;
        Haptics::Attach(&device_, "Pixel 7");
    }
    void TearDown() override {
        // device_ dies with the fixture, so the static pointer to it has to be dropped first.
        Haptics::Attach(nullptr);
        Haptics::enabled = true;
    }
    host::HapticsDevice device_;
};

TEST_F(HapticsTest, EachKindReachesTheDeviceAsItsOwnKind) {
    Haptics::Selection();
    Haptics::Success();
    Haptics::Warning();
    Haptics::Failure();
    Haptics::Light();
    Haptics::Medium();
    Haptics::Heavy();
    const std::vector<host::HapticKind> expected = {
        host::HapticKind::Selection,   host::HapticKind::Success,
        host::HapticKind::Warning,     host::HapticKind::Failure,
        host::HapticKind::LightImpact, host::HapticKind::MediumImpact,
        host::HapticKind::HeavyImpact,
    };
    // The whole list is compared, so a repeated, missing or reordered effect fails too.
    EXPECT_EQ(device_.Recorded(), expected);
}

TEST_F(HapticsTest, SwitchedOffNothingReachesTheDevice) {
    Haptics::enabled = false;
    Haptics::Medium();
    Haptics::Play(HapticType::HeavyImpact);
    Haptics::Vibrate();
    EXPECT_TRUE(device_.Recorded().empty());
    EXPECT_TRUE(device_.RecordedVibrations().empty());
}

TEST_F(HapticsTest, WithoutADeviceNothingHappens) {
    Haptics::Attach(nullptr);
    Haptics::Heavy();
    // Attached again before the check, so an effect held back until then would show.
    Haptics::Attach(&device_);
    EXPECT_TRUE(device_.Recorded().empty());
}

TEST_F(HapticsTest, PlainVibrationUsesTheDefaultLength) {
    Haptics::Vibrate();
    ASSERT_EQ(device_.RecordedVibrations().size(), 1u);
    EXPECT_GT(device_.RecordedVibrations().front().count(), 0);
}

TEST(HapticsLegacyDevice, OnlyTheTwoOldModelsAreLegacy) {
    EXPECT_TRUE(Haptics::IsLegacyHapticDevice("iPhone8,1"));
    EXPECT_TRUE(Haptics::IsLegacyHapticDevice("iPhone8,2"));
    EXPECT_FALSE(Haptics::IsLegacyHapticDevice("iPhone9,1"));
    EXPECT_FALSE(Haptics::IsLegacyHapticDevice(""));
}

}  // namespace
