#include <gtest/gtest.h>

#include "SessionFixture.h"
#include "framework/core/Nectra.h"
#include "framework/data/PlayerData.h"
#include "host/core/Log.h"
#include "sdk/backend/MetData.h"
#include "sdk/backend/MetRules.h"

namespace {

using backend_test::SessionTest;
using Tessora::Nectra;
using Tessora::PlayerData;
using namespace Tessora::Platform::Met;
using nlohmann::json;

// The shipped configuration with only its monetisation switch replaced.
json Monetize(json confs, bool onoff = true) {
    return {
        {"global_conf",
         {{"onoff_data",
           json::array({{{"key", "monetizeAdvertising"}, {"onoff", onoff}, {"confs", confs}}})}}}};
}

TEST_F(SessionTest, ClockBeforeTheCutoffMakesNoRequest) {
    StartBackend();
    now_ = kLoginCutoffUnixSeconds - 1;
    MetMgr& met = NewSession();
    auto init = met.Init();
    ASSERT_TRUE(Finish(init, 1));
    RunFor(1);
    const json seen = backend_->Requests();
    EXPECT_TRUE(seen["logins"].empty());
    EXPECT_TRUE(seen["conf_requests"].empty());
    EXPECT_FALSE(PlayerData::HasGoogleAdid());
    EXPECT_TRUE(tracked_.empty());
}

TEST_F(SessionTest, LoginStoresTheServiceCountryAndTheConfigurationFollows) {
    StartBackend({{"devices", {{"9774d56d682e549c0123456789abcde", {{"country_code", "BR"}}}}}});
    PlayerData::SetMediaSource("organic");
    MetMgr& met = NewSession();
    auto init = met.Init();
    ASSERT_TRUE(Finish(init));
    EXPECT_EQ(PlayerData::GetServiceCountry(), "BR");
    EXPECT_EQ(PlayerData::GetCountry(), "BR");
    EXPECT_EQ(PlayerData::GetGoogleAdid(), "38400000-8cf0-11bd-b23e-10b96e40000d");
    EXPECT_FALSE(PlayerData::GetIsShield());
    ASSERT_EQ(Events("pre_login").size(), 1u);
    EXPECT_EQ(Events("pre_login")[0].properties,
              (json{{"is_audit", false},
                    {"client_ip", "127.0.0.1"},
                    {"country_code", "BR"},
                    {"adid", "38400000-8cf0-11bd-b23e-10b96e40000d"},
                    // The device id cut to 31 characters.
                    {"androidId", "9774d56d682e549c0123456789abcde"}}));
    ASSERT_TRUE(RunUntil([&] { return met.confReceived; }));
    EXPECT_GE(GameTime(), MetMgr::kConfDelaySeconds);
    EXPECT_TRUE(met.modeConf);
    // The shipped rules: no IAP pair or IAA channel for organic, and BR is
    // an IAA country.
    ASSERT_TRUE(RunUntil([] { return PlayerData::HasNewTxUi(); }));
    EXPECT_TRUE(PlayerData::GetNewTxUi());
    EXPECT_EQ(userProperties_["user_type"], "IAA");
    EXPECT_EQ(PlayerData::GetTxCountryGroupT2(), "BR,MX,RU");
    EXPECT_EQ(userProperties_["ABtest_Price"], "Price1");
    const json seen = backend_->Requests();
    ASSERT_EQ(seen["logins"].size(), 1u);
    EXPECT_EQ(seen["logins"][0]["code"], 200);
    EXPECT_EQ(seen["devices"][0]["cid"], PlayerData::GetClientId());
    EXPECT_EQ(seen["devices"][0]["app_params"]["country_code"], "BR");
    EXPECT_EQ(seen["conf_requests"][0]["request"],
              "app_id=620&version=1.0.3&cid=" + PlayerData::GetClientId());
}

TEST_F(SessionTest, AuditInstallIsShielded) {
    StartBackend({{"is_audit", true}});
    MetMgr& met = NewSession();
    auto login = met.Login();
    ASSERT_TRUE(Finish(login));
    EXPECT_TRUE(login.Result());
    EXPECT_TRUE(PlayerData::GetIsShield());
    EXPECT_EQ(userProperties_["UserType"], "audit");
}

TEST_F(SessionTest, WithoutAnAdvertisingIdTheCachedOneOrNoneIsSent) {
    StartBackend();
    attribution_.googleAdId.reset();  // the SDK never answers
    MetMgr& met = NewSession();
    auto login = met.Login();
    ASSERT_TRUE(Finish(login));
    EXPECT_GE(GameTime(), MetMgr::kAdidFallbackSeconds);
    EXPECT_EQ(PlayerData::GetGoogleAdid(), "none");
    EXPECT_EQ(backend_->Requests()["logins"][0]["adid"], "none");

    preferences_.SetString(PlayerData::kCachedAdId, "cached-ad-id");
    met.adidReady = false;  // as a fresh login after a restart finds it
    auto again = met.Login();
    ASSERT_TRUE(Finish(again));
    EXPECT_EQ(PlayerData::GetGoogleAdid(), "cached-ad-id");
}

TEST_F(SessionTest, ConfigurationAnswerOf500IsOneHttpErrorAndNoDataError) {
    StartBackend();
    backend_->SetFault("colabConf", "http500");
    MetMgr& met = NewSession();
    auto conf = met.GetGolabConf();
    ASSERT_TRUE(Finish(conf));
    EXPECT_FALSE(met.confReceived);
    ASSERT_EQ(Events("http_error").size(), 1u);
    EXPECT_EQ(Events("http_error")[0].properties["res_code"], 500);
    EXPECT_EQ(Events("http_error")[0].properties["action_name"], "colabConf");
    EXPECT_TRUE(Events("data_error").empty());
}

TEST_F(SessionTest, LoginAnswerWithCode403IsADataErrorAndAFailure) {
    StartBackend();
    backend_->SetFault("pre_login", "code403");
    MetMgr& met = NewSession();
    auto login = met.Login();
    ASSERT_TRUE(Finish(login));
    EXPECT_FALSE(login.Result());
    EXPECT_FALSE(PlayerData::GetServiceCountry());
    ASSERT_EQ(Events("data_error").size(), 1u);
    EXPECT_EQ(Events("data_error")[0].properties,
              (json{{"action_name", "pre_login"}, {"res_code", 403}, {"res_msg", "token error"}}));
    EXPECT_EQ(met.lastErrorCode(), 403);
    EXPECT_EQ(met.lastErrorMsg(), "token error");
    EXPECT_TRUE(Events("http_error").empty());
}

TEST_F(SessionTest, BadAnswersFailTheRequestWithALogLine) {
    StartBackend();
    MetMgr& met = NewSession();
    host::log::Capture log;
    backend_->SetFault("all", "garbage");
    auto login = met.Login();
    ASSERT_TRUE(Finish(login));
    EXPECT_FALSE(login.Result());
    auto conf = met.GetGolabConf();
    ASSERT_TRUE(Finish(conf));
    EXPECT_FALSE(met.confReceived);
    EXPECT_TRUE(log.Contains(host::log::Level::Error, "does not decrypt"));

    // Decrypts, but is not the record: the parse error is the action's own line.
    backend_->SetFault("all", "none");
    backend_->PatchConfig({{"global_conf", {{"onoff_data", "not a list"}}}});
    auto shape = met.GetGolabConf();
    ASSERT_TRUE(Finish(shape));
    EXPECT_FALSE(met.confReceived);
    EXPECT_TRUE(log.Contains(host::log::Level::Error, "MetMgr colabConf fail: onoff_data"));
    EXPECT_TRUE(Events("data_error").empty());
}

TEST_F(SessionTest, MonetizeAdvertisingSetsTheLoginAdDelay) {
    struct Case {
        const char* name;
        json patch;
        int32_t days;
    };
    const Case cases[] = {
        {"ALL 1", Monetize(json::array({{{"country_code", "ALL"}, {"days", 1}}})), 3},
        {"ALL 7, then the country 5",
         Monetize(json::array(
             {{{"country_code", "ALL"}, {"days", 7}}, {{"country_code", "BR"}, {"days", 5}}})),
         5},
        {"the country 2 ends the walk before ALL 9",
         Monetize(json::array(
             {{{"country_code", "BR"}, {"days", 2}}, {{"country_code", "ALL"}, {"days", 9}}})),
         3},
    };
    // The login the mode check makes stores the device's country again.
    StartBackend({{"devices", {{"9774d56d682e549c0123456789abcde", {{"country_code", "BR"}}}}}});
    PlayerData::SetCountry("BR");
    MetMgr& met = NewSession();
    for (const auto& c : cases) {
        backend_->PatchConfig(c.patch);
        auto conf = met.GetGolabConf();
        ASSERT_TRUE(Finish(conf)) << c.name;
        EXPECT_EQ(met.Data()->_adDelayDays, c.days) << c.name;
        // Saved at once.
        EXPECT_EQ(LoadMetData(now_)->_adDelayDays, c.days) << c.name;
    }
    // Switched off: 999 in memory, saved only with the next save.
    backend_->PatchConfig(Monetize(json::array(), false));
    auto off = met.GetGolabConf();
    ASSERT_TRUE(Finish(off));
    EXPECT_EQ(met.Data()->_adDelayDays, kAdDelayDaysOff);
    EXPECT_EQ(LoadMetData(now_)->_adDelayDays, 3);
}

TEST_F(SessionTest, PriceTwoPlanStoresTheWholeTextAndTellsTheScreens) {
    StartBackend({{"global_conf", {{"define_conf", {{"ab_plan", "Price2_500_1000_2000"}}}}}});
    int updates = 0;
    const auto listening = Nectra::Listen("OnTxAbUpdate", [&](const auto&) { ++updates; });
    MetMgr& met = NewSession();
    auto conf = met.GetGolabConf();
    ASSERT_TRUE(Finish(conf));
    EXPECT_TRUE(PlayerData::GetIsAbNewPrice());
    EXPECT_EQ(PlayerData::GetTxTierNumStr(), "Price2_500_1000_2000");
    EXPECT_EQ(userProperties_["ABtest_Price"], "Price2");
    EXPECT_EQ(updates, 1);
}

TEST_F(SessionTest, SecondConfigurationIsIgnoredWithItsLogLine) {
    StartBackend();
    MetMgr& met = NewSession();
    host::log::Capture log;
    auto first = met.GetGolabConf();
    ASSERT_TRUE(Finish(first));
    EXPECT_TRUE(log.Contains("首次确认IAA_IAP模式"));
    const std::string kept = met.Data()->_iaastr;
    ASSERT_FALSE(kept.empty());
    ASSERT_TRUE(met.modeConf);
    EXPECT_EQ(met.modeConf->IAP.check_list.size(), 2u);  // BR_google, US_facebook

    backend_->PatchConfig({{"global_conf",
                            {{"iaa_iap_conf",
                              {{"IAA", {{"channel_list", {"all"}}}},
                               {"IAP", {{"country_join_channel_list", json::array()}}},
                               {"default_mod", "IAA"}}}}}});
    auto second = met.GetGolabConf();
    ASSERT_TRUE(Finish(second));
    EXPECT_TRUE(log.Contains("已经确认IAA_IAP模式，永远无法改变"));
    EXPECT_EQ(met.Data()->_iaastr, kept);
    EXPECT_EQ(met.modeConf->default_mod, "IAP");
    EXPECT_EQ(LoadMetData(now_)->_iaastr, kept);
}

TEST_F(SessionTest, IsIaaWithBreakGivesUpWaitingForTheMediaSourceAfterAboutASecond) {
    MetMgr& met = NewSession("http://127.0.0.1:9");
    IAA_IAP_Conf conf;
    conf.IAA.channel_list = {"all"};
    met.modeConf = conf;
    const double start = GameTime();
    auto breaking = met.IsIAA(true);
    ASSERT_TRUE(Finish(breaking, 5));
    // Ten looks of 0.1 s on the frame-stepped timers: about a second.
    EXPECT_NEAR(GameTime() - start, kMediaWaitLooks * kMediaWaitSeconds, 0.25);
    EXPECT_TRUE(breaking.Result());

    auto waiting = met.IsIAA(false);
    RunFor(5);
    EXPECT_FALSE(waiting.IsCompleted());
    PlayerData::SetMediaSource("organic");
    ASSERT_TRUE(Finish(waiting, 1));
    EXPECT_TRUE(waiting.Result());
    ASSERT_EQ(Events("IAP_to_IAA").size(), 2u);
    EXPECT_EQ(Events("IAP_to_IAA")[0].properties["iaa_num"], "channel");
}

TEST_F(SessionTest, BrazilGoogleIapPairBeatsChannelAll) {
    StartBackend({{"devices", {{"9774d56d682e549c0123456789abcde", {{"country_code", "br"}}}}},
                  {"global_conf",
                   {{"iaa_iap_conf",
                     {{"IAA", {{"channel_list", {"all"}}, {"country_list", {"all"}}}},
                      {"IAP", {{"country_join_channel_list", {"BR_google"}}}}}}}}});
    PlayerData::SetMediaSource("google ads");
    MetMgr& met = NewSession();
    auto init = met.Init();
    ASSERT_TRUE(Finish(init));
    ASSERT_TRUE(RunUntil([] { return PlayerData::HasNewTxUi(); }));
    EXPECT_FALSE(PlayerData::GetNewTxUi());
    EXPECT_TRUE(Events("IAP_to_IAA").empty());
    EXPECT_FALSE(userProperties_.contains("user_type"));
}

TEST_F(SessionTest, ModeSurvivesARestart) {
    StartBackend({{"devices", {{"9774d56d682e549c0123456789abcde", {{"country_code", "BR"}}}}},
                  {"global_conf",
                   {{"iaa_iap_conf",
                     {{"IAA", {{"channel_list", json::array()}, {"country_list", {"US"}}}},
                      {"IAP", {{"country_join_channel_list", json::array()}}},
                      {"default_mod", "IAP"}}}}}});
    PlayerData::SetMediaSource("organic");
    {
        MetMgr& met = NewSession();
        auto init = met.Init();
        ASSERT_TRUE(Finish(init));
        ASSERT_TRUE(RunUntil([] { return PlayerData::HasNewTxUi(); }));
        EXPECT_FALSE(PlayerData::GetNewTxUi());  // BR is not in the list
    }
    // The server now says IAA for everyone; the install keeps its first rules.
    backend_->PatchConfig(
        {{"global_conf",
          {{"iaa_iap_conf", {{"IAA", {{"country_list", {"all"}}}}, {"default_mod", "IAA"}}}}}});
    preferences_.DeleteKey(PlayerData::kNewTxUi);
    host::log::Capture log;
    MetMgr& again = NewSession();
    auto init = again.Init();
    ASSERT_TRUE(Finish(init));
    ASSERT_TRUE(again.modeConf);
    EXPECT_EQ(again.modeConf->IAA.country_list, std::vector<std::string>{"US"});
    ASSERT_TRUE(RunUntil([] { return PlayerData::HasNewTxUi(); }));
    EXPECT_FALSE(PlayerData::GetNewTxUi());
    EXPECT_TRUE(log.Contains("已经确认IAA_IAP模式，永远无法改变"));
}

TEST_F(SessionTest, MediaChangeRechecksTheModeUnlessThePlayerPaid) {
    StartBackend({{"global_conf",
                   {{"iaa_iap_conf",
                     {{"IAA", {{"channel_list", {"applovin"}}, {"country_list", json::array()}}},
                      {"IAP", {{"country_join_channel_list", json::array()}}}}}}}});
    PlayerData::SetMediaSource("organic");
    MetMgr& met = NewSession();
    auto init = met.Init();
    ASSERT_TRUE(Finish(init));
    ASSERT_TRUE(RunUntil([] { return PlayerData::HasNewTxUi(); }));
    EXPECT_FALSE(PlayerData::GetNewTxUi());

    PlayerData::SetIsConsume(true);
    PlayerData::SetMediaSource("applovin ads");
    Nectra::Publish("EventOnMediaChange");
    RunFor(1);
    EXPECT_FALSE(PlayerData::GetNewTxUi());

    PlayerData::SetIsConsume(false);
    Nectra::Publish("EventOnMediaChange");
    ASSERT_TRUE(RunUntil([] { return PlayerData::GetNewTxUi(); }));
    EXPECT_EQ(Events("IAP_to_IAA").back().properties["iaa_num"], "channel");
}

TEST_F(SessionTest, LoginWaitRetriesWithGrowingWaitsUntilTheCountryIsKnown) {
    StartBackend();
    backend_->SetFault("pre_login", "http500");
    // The mode is decided already, so only the wait logs in again.
    PlayerData::SetNewTxUi(false);
    int confirmed = 0;
    const auto listening =
        Nectra::Listen(MetMgr::kServiceConfirmCountryCode, [&](const auto&) { ++confirmed; });
    MetMgr& met = NewSession();
    host::log::Capture log;
    auto init = met.Init();
    ASSERT_TRUE(Finish(init));
    EXPECT_TRUE(log.Contains("RegisterRewardWait start"));
    const auto logins = [&] { return backend_->Requests()["logins"].size(); };
    EXPECT_EQ(logins(), 1u);
    // Each step is counted before its wait: 5 s, then 10 s, then 15 s. The
    // budgets are wide where the answer of a request is awaited.
    EXPECT_EQ(met.loginRetryStep, 1);
    const double start = GameTime();
    RunFor(4.9f, 0.05f);
    EXPECT_EQ(logins(), 1u);
    ASSERT_TRUE(RunUntil([&] { return met.loginRetryStep == 2; }, 120, 0.05f));
    EXPECT_GE(GameTime() - start, 5.0);
    EXPECT_EQ(logins(), 2u);
    const double second = GameTime();
    RunFor(9.8f, 0.05f);
    EXPECT_EQ(logins(), 2u);
    ASSERT_TRUE(RunUntil([&] { return met.loginRetryStep == 3; }, 120, 0.05f));
    EXPECT_GE(GameTime() - second, 10.0);
    EXPECT_EQ(logins(), 3u);
    backend_->SetFault("pre_login", "none");
    ASSERT_TRUE(RunUntil([&] { return confirmed == 1; }, 200, 0.05f));
    EXPECT_EQ(logins(), 4u);
    EXPECT_EQ(PlayerData::GetServiceCountry(), "US");
    EXPECT_EQ(met.loginRetryStep, 3);
    EXPECT_TRUE(met.confReceived);
}

TEST_F(SessionTest, WithoutABackendTheGameGoesOn) {
    MetMgr& met = NewSession("http://127.0.0.1:9");
    auto init = met.Init();
    ASSERT_TRUE(Finish(init));
    RunFor(1);
    EXPECT_FALSE(met.confReceived);
    EXPECT_FALSE(PlayerData::GetServiceCountry());
    EXPECT_GE(Events("http_error").size(), 2u);  // the login and the configuration
}

TEST_F(SessionTest, DownloadResourceAnswersTheConfiguredResource) {
    StartBackend();
    MetMgr& met = NewSession();
    auto download = met.DownloadResource();
    ASSERT_TRUE(Finish(download));
    const auto res = download.Result();
    const json seen = backend_->Requests()["resource_requests"].at(0);
    ASSERT_TRUE(res) << seen.dump();
    EXPECT_EQ(res->data.resource_type, 1);
    EXPECT_EQ(seen["code"], 200);
    EXPECT_EQ(
        seen["request"],
        R"({"adid":"38400000-8cf0-11bd-b23e-10b96e40000d","app_id":620,"appflyer_id":"668355",)"
        R"("bundle":"com.parklane.game","channel":"Test","version":"1.0.3"})");
}

}  // namespace
