/*
 * Checks how LoadMixerGroup turns a JSON asset under a resource root into a group's name and
 * volume, and which defaults it uses when the asset is missing, malformed or out of range. The
 * fixture gives each test a temporary root with an empty Sounds folder. Write puts the asset
 * there, and a test that doesn't call it gets the missing-file path. Where logging matters, a
 * log::Capture is created before the load so that it sees the messages of that load.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "common/TempDir.h"
#include "host/audio/MixerGroupLoader.h"
#include "host/core/Log.h"

using namespace host;

namespace {

class MixerGroupLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = temp_.Path();
        std::filesystem::create_directories(root_ / "Sounds");
    }

    void Write(const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before any load reads the file. Opening it truncates, so a later Write replaces the
        // earlier text.
        std::ofstream(root_ / "Sounds" / "AudioMixer.json", std::ios::binary) << text;
    }

    testing_support::TempDir temp_{"mixer"};
    std::filesystem::path root_;
};

TEST_F(MixerGroupLoaderTest, ReadsTheGroupsNameAndVolume) {
    Write(R"({"name": "Music", "volume": 0.25})");
    log::Capture capture;
    auto group = LoadMixerGroup(root_, "Sounds/AudioMixer");
    ASSERT_TRUE(group);
    EXPECT_EQ(group->name, "Music");
    EXPECT_FLOAT_EQ(group->volume, 0.25f);
    EXPECT_EQ(capture.Count(log::Level::Warning) + capture.Count(log::Level::Error), 0u);
}

TEST_F(MixerGroupLoaderTest, TheShippedGroupIsMasterAtFullVolume) {
    // Climbs from tests/host/ to the directory above tests, so the source tree must be present at
    // run time.
    const auto assets = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
                        "assets" / "resources";
    log::Capture capture;
    auto group = LoadMixerGroup(assets, "Sounds/AudioMixer");
    EXPECT_EQ(group->name, "Master");
    EXPECT_FLOAT_EQ(group->volume, 1.0f);
    EXPECT_EQ(capture.Count(log::Level::Warning) + capture.Count(log::Level::Error), 0u)
        << "the asset is there and well formed";
}

TEST_F(MixerGroupLoaderTest, AMissingAssetGivesTheDefaultGroupAndAWarning) {
    log::Capture capture;
    auto group = LoadMixerGroup(root_, "Sounds/AudioMixer");
    ASSERT_TRUE(group);
    EXPECT_EQ(group->name, "Master");
    EXPECT_FLOAT_EQ(group->volume, 1.0f);
    EXPECT_TRUE(capture.Contains(log::Level::Warning, "Sounds/AudioMixer"));

    EXPECT_TRUE(LoadMixerGroup(root_, "../Sounds/AudioMixer")) << "outside the root: default";
}

TEST_F(MixerGroupLoaderTest, BadContentFallsBackFieldByField) {
    struct Case {
        const char* what;
        const char* text;
        const char* name;
        float volume;
        // A level means at least one message at that level; nullopt means neither a warning nor an
        // error.
        std::optional<log::Level> logged;
    };
    // Out-of-range volumes are clamped without a log: 1.7 gives 1 and -0.2 gives 0. A bad field
    // doesn't spoil its neighbour: the empty name becomes Master while the volume stays 0.5.
    const Case cases[] = {
        {"garbage", "{not json at all", "Master", 1, log::Level::Error},
        {"empty file", "", "Master", 1, log::Level::Error},
        {"not an object", "[1, 2]", "Master", 1, log::Level::Error},
        {"volume too high", R"({"name": "Sfx", "volume": 1.7})", "Sfx", 1, std::nullopt},
        {"volume below zero", R"({"volume": -0.2})", "Master", 0, std::nullopt},
        {"wrong types", R"({"name": 3, "volume": "loud"})", "Master", 1, log::Level::Warning},
        {"empty name", R"({"name": "", "volume": 0.5})", "Master", 0.5f, log::Level::Warning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(c.text);
        log::Capture capture;
        auto group = LoadMixerGroup(root_, "Sounds/AudioMixer");
        ASSERT_TRUE(group);
        EXPECT_EQ(group->name, c.name);
        EXPECT_FLOAT_EQ(group->volume, c.volume);
        if (c.logged)
            EXPECT_GE(capture.Count(*c.logged), 1u);
        else
            EXPECT_EQ(capture.Count(log::Level::Warning) + capture.Count(log::Level::Error), 0u);
    }
}

TEST_F(MixerGroupLoaderTest, EachLoadIsItsOwnGroup) {
    Write(R"({"name": "Master", "volume": 0.8})");
    auto first = LoadMixerGroup(root_, "Sounds/AudioMixer");
    auto second = LoadMixerGroup(root_, "Sounds/AudioMixer");
    // If both loads shared one group, second would now read 0.1.
    first->volume = 0.1f;
    EXPECT_FLOAT_EQ(second->volume, 0.8f);
}

}  // namespace
