#include <gtest/gtest.h>

#include <fstream>

#include "SessionFixture.h"
#include "framework/data/AesText.h"
#include "framework/data/DataSettings.h"
#include "sdk/backend/MetData.h"
#include "sdk/backend/MetRules.h"

namespace {

using backend_test::SessionTest;
using namespace Tessora::Platform::Met;

class MetDataTest : public SessionTest {
  protected:
    // Writes the record's file as the save store would, from plain JSON.
    void Store(const std::string& json) {
        MetData probe;
        std::filesystem::create_directories(probe.GetFolderPath());
        const auto& settings = Tessora::Nectra::GetSettingsOf<Tessora::Data::DataSettings>();
        std::ofstream(probe.GetFilePath(), std::ios::binary | std::ios::trunc)
            << Tessora::Data::AesText::Encrypt(json, settings.aesCryptKey).value_or("");
    }
};

TEST_F(MetDataTest, FirstStartMakesTheRecordWithItsDefaultsAndSavesIt) {
    const auto data = LoadMetData(kNow);
    EXPECT_EQ(data->_version, 1);
    EXPECT_EQ(data->_registerTime, kNow);
    EXPECT_EQ(data->_adDelayDays, 3);
    EXPECT_EQ(data->_giftOpenDelayDays, 0);
    EXPECT_EQ(data->_naturalOpenDelayDays, 3);
    EXPECT_EQ(data->_url, "");
    EXPECT_EQ(data->_iaastr, "");
    EXPECT_EQ(data->FileName(), "MetData");
    // Kept: a later start a day on finds the first start.
    EXPECT_EQ(LoadMetData(kNow + 86400)->_registerTime, kNow);
}

TEST_F(MetDataTest, VersionRule) {
    struct Case {
        const char* name;
        std::string stored;
        int32_t version;
        int64_t registerTime;
        int32_t adDelayDays;
    };
    const Case cases[] = {
        {"version 0 is made anew", R"({"_version":0,"_registerTime":5,"_adDelayDays":9})", 1, kNow,
         3},
        {"no version is made anew", R"({"_registerTime":5,"_adDelayDays":9})", 1, kNow, 3},
        {"a broken file is made anew", "not json at all", 1, kNow, 3},
        {"below 1 is raised, the rest kept",
         R"({"_version":-4,"_registerTime":5,"_adDelayDays":9})", 1, 5, 9},
        {"a later version is kept", R"({"_version":2,"_registerTime":5,"_adDelayDays":9})", 2, 5,
         9},
    };
    for (const auto& c : cases) {
        Store(c.stored);
        const auto data = LoadMetData(kNow);
        EXPECT_EQ(data->_version, c.version) << c.name;
        EXPECT_EQ(data->_registerTime, c.registerTime) << c.name;
        EXPECT_EQ(data->_adDelayDays, c.adDelayDays) << c.name;
        // What was decided is on disk too.
        EXPECT_EQ(LoadMetData(kNow + 1)->_registerTime, c.registerTime) << c.name;
    }
}

TEST_F(MetDataTest, LoginAdIsDueAfterTheDelayDays) {
    Store(R"({"_version":1,"_registerTime":1800000000,"_adDelayDays":2})");
    const auto data = LoadMetData(kNow);
    EXPECT_FALSE(LoadingAdDue(kNow + 2 * 86400 - 1, data->_registerTime, data->_adDelayDays));
    EXPECT_TRUE(LoadingAdDue(kNow + 2 * 86400, data->_registerTime, data->_adDelayDays));
}

}  // namespace
