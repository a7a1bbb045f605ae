/*
 * Checks that LoadSprite and SpriteNativeSize accept a small PNG and refuse oversized ones with a
 * warning. The fixture points the global Paths at a temporary directory before each test and
 * resets it afterwards, and Put writes the image where a sprite is looked up by its bare name.
 */
#include <gtest/gtest.h>

#include "common/TempDir.h"
#include "common/TestPng.h"
#include "host/core/Log.h"
#include "host/device/Paths.h"
#include "host/ui/Sprites.h"

namespace {

class SpriteFiles : public ::testing::Test {
  protected:
    void SetUp() override { host::Paths::Configure(dir_ / "data", dir_ / "resources"); }
    void TearDown() override { host::Paths::ResetForTests(); }
    void Put(const std::string& name, uint32_t width, uint32_t height) {
        dir_.Write("resources/Sprites/" + name + ".png",
                   testing_support::BlackAndWhitePng(width, height));
    }
    testing_support::TempDir dir_{"sprites"};
};

TEST_F(SpriteFiles, LoadWithinTheSizeLimit) {
    Put("small", 24, 16);
    const auto image = host::LoadSprite("small");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 24);
    EXPECT_EQ(image->rgba.size(), size_t{24} * 16 * 4);
    EXPECT_EQ(host::SpriteNativeSize("small"), host::Vec2(24, 16));
}

TEST_F(SpriteFiles, OversizedFilesAreRefusedFromTheHeader) {
    // The first has one very long side but only 8193 pixels; the second has shorter sides but
    // 16,781,312 pixels.
    Put("wide", 8193, 1);
    Put("huge", 4097, 4096);
    for (const char* name : {"wide", "huge"}) {
        host::log::Capture log;
        EXPECT_FALSE(host::LoadSprite(name)) << name;
        EXPECT_FALSE(host::SpriteNativeSize(name)) << name;
        EXPECT_TRUE(log.Contains(host::log::Level::Warning, "more than allowed")) << name;
    }
}

}  // namespace
