#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/TempDir.h"
#include "config/AudioStates.h"
#include "config/I18NManager.h"
#include "config/RegisterComponents.h"
#include "framework/core/Nectra.h"
#include "framework/core/RegisterComponents.h"
#include "framework/data/PlayerData.h"
#include "framework/page/PageManager.h"
#include "framework/res/ResManager.h"
#include "host/core/Node.h"
#include "host/device/Paths.h"
#include "host/scene/Template.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasScaler.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiSystem.h"
#include "puzzle/BoardFixture.h"
#include "puzzle/services/GamePlayService.h"
#include "screens/RegisterComponents.h"
#include "sdk/tracking/SdkManager.h"
#include "sdk/tracking/SdkParameter.h"
#include "sdk/tracking/SdkServices.h"
#include "vendors/analytics/Analytics.h"

namespace settings_test {

// The analytics SDK as the tests see it: every tracked event, in order.
class RecordingAnalytics : public vendors::analytics::Analytics {
  public:
    struct Event {
        std::string name;
        nlohmann::json properties;
    };
    void Start(const vendors::analytics::StartConfig&) override { started_ = true; }
    bool IsStarted() const override { return started_; }
    void Track(const std::string& eventName, const nlohmann::json& properties) override {
        events.push_back({eventName, properties});
    }
    using Analytics::Track;
    void UserSet(const nlohmann::json&) override {}
    void UserSetOnce(const nlohmann::json&) override {}
    void SetSuperProperties(const nlohmann::json&) override {}
    void SetDynamicSuperProperties(vendors::analytics::SuperPropertyProvider) override {}
    std::string DistinctId() const override { return "distinct-1"; }
    std::string DeviceId() const override { return "device-1"; }
    void Login(const std::string&) override {}
    void EnableAutoTrack() override {}
    void Flush() override {}

    // The tracked events named `name`.
    std::vector<nlohmann::json> Named(const std::string& name) const {
        std::vector<nlohmann::json> found;
        for (const auto& e : events)
            if (e.name == name)
                found.push_back(e.properties);
        return found;
    }

    std::vector<Event> events;

  private:
    bool started_ = false;
};

inline constexpr float kFrame = 1.0f / 60;

// A language column of the shipped text table ("_mEn", "_mRu" ...), as the
// game shows it.
inline void LoadTexts(const std::string& column = "_mEn") {
    std::ifstream in(std::filesystem::path(PARKLANE_RESOURCES_DIR) / "Nectra" / "Cfgs" /
                     "I18NCfg.json");
    ASSERT_TRUE(in) << "the build writes the text table";
    const auto table = nlohmann::json::parse(in);
    for (const auto& row : table.at("_entryList"))
        Tessora::Cfg::I18NManager::Set(row.at("_mKey").get<std::string>(),
                                       row.at(column).get<std::string>());
}
inline constexpr const char* kPrivacyParameter = "https://parklane.example/privacy";

// The game's pages over a real board: the framework with the shipped asset
// package and resources, the board of three vehicles in a line with its two
// services, the audio switches, the SDK manager over recording analytics,
// and the host UI that taps go through. The screen is the reference
// 1080 x 1920, so one canvas unit is one pixel.
class SettingsTest : public puzzle_test::BoardTest {
  protected:
    void SetUp() override {
        host::Paths::Configure(data_.Path(), PARKLANE_RESOURCES_DIR);
        Tessora::PlayerData::SetPreferences(&preferences_);
        Tessora::Audio::AudioStates::Instance().Reset();
        Tessora::Audio::AudioStates::Install();
        Tessora::Cfg::I18NManager::ResetForTests();
        Tessora::Nectra::Initialize(runtime_);
        auto& registry = runtime_.Templates().Registry();
        Tessora::RegisterFrameworkComponents(registry);
        Tessora::Cfg::RegisterConfigComponents(registry);
        Screens::RegisterComponents(registry);
        SetScreen(1080, 1920);
        ui_root_ = runtime_.CreateNode("UIRoot");
        ui_root_->SetPersistent(true);  // as the game's: a level load keeps its pages
        ui_root_->AddComponent<host::RectTransform>();
        ui_root_->AddComponent<host::Canvas>();
        scaler_ = ui_root_->AddComponent<host::CanvasScaler>();
        Tessora::Page::PageManager::Instance()->SetRoot(ui_root_);
        auto* res = Tessora::Res::ResManager::Instance();
        res->SetPackageRoot(PARKLANE_GAME_PACKAGE_DIR);
        auto init = res->InitAsync();
        ASSERT_TRUE(Drive(init));
        ASSERT_TRUE(res->IsReady());

        Tessora::Sdk::SdkParameter::SetForTests(Parameters());
        services_.analytics = &analytics_;
        services_.appVersion = "1.4.2";
        sdk_ = Tessora::Sdk::SdkManager::Create(runtime_, services_);
        sdk_->StartSdks();

        LoadBoard(puzzle_test::ThreeVehicleLine());
        subs_.push_back(gamePlay_->MoveMade().Subscribe([this](auto*) { ++moves_; }));
        analytics_.events.clear();
    }

    void TearDown() override {
        subs_.clear();
        if (sdk_)
            sdk_->Node().Destroy();
        runtime_.Step(kFrame);
        Tessora::Nectra::Shutdown();
        Tessora::Sdk::SdkParameter::SetForTests(std::nullopt);
        Tessora::Cfg::I18NManager::ResetForTests();
        Tessora::Audio::AudioStates::Instance().Reset();
        Tessora::PlayerData::SetSoundPlayer({});
        Tessora::PlayerData::SetPreferences(nullptr);
        host::Paths::ResetForTests();
    }

    // The development SDK parameters, with a privacy text of our own and no
    // analytics server.
    static Tessora::Sdk::Root Parameters() {
        std::ifstream in(PARKLANE_SDK_PARAMETER_DEV_SOURCE);
        auto root = nlohmann::json::parse(in).at("data").get<Tessora::Sdk::Root>();
        for (auto& item : root.server) {
            if (item.server_name == "PRIVACY")
                item.server_val = kPrivacyParameter;
            if (item.server_name == "THINKING_URL")
                item.server_val = "";
        }
        return root;
    }

    // The screen size and the canvas scale the game picks for it.
    void SetScreen(int width, int height) {
        runtime_.SetScreenSize(width, height);
        if (scaler_)
            scaler_->matchWidthOrHeight =
                static_cast<float>(width) / static_cast<float>(height) >= 0.6f ? 1.0f : 0.0f;
    }

    template <class T>
    bool Drive(host::Task<T>& task) {
        for (int i = 0; i < 5000 && !task.IsCompleted(); ++i) {
            runtime_.Step(kFrame);
            if (!task.IsCompleted())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return task.IsCompleted();
    }

    // Frames (with the loader threads given time) until `done`, at most ~5 s.
    template <class F>
    void RunUntil(F done) {
        for (int i = 0; i < 300 && !done(); ++i) {
            runtime_.Step(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Opens a page by its template name and lets its opening animation end.
    template <class T>
    T* Open(const std::string& name) {
        auto open = Tessora::Nectra::OpenPageAsync<T>(name);
        EXPECT_TRUE(Drive(open)) << name << " did not open";
        if (!open.IsCompleted())
            return nullptr;
        Run(0.7f);
        return open.Result();
    }

    // The middle of a control on the screen.
    host::Vec2 CentreOf(host::Node* node) {
        ui_.Layout();
        const auto corners = node->GetComponent<host::RectTransform>()->WorldCorners();
        return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    }

    // A finger tap on the control at `path` under `page`, through the host
    // UI; false when the UI did not take it.
    bool TapControl(host::Node& page, const std::string& path) {
        host::Node* node = page.Find(path);
        EXPECT_NE(node, nullptr) << "no control " << path;
        if (!node)
            return false;
        const host::Vec2 at = CentreOf(node);
        const bool down = ui_.PointerDown({at, 1, host::Vec3(0)});
        const bool up = ui_.PointerUp({at, 1, host::Vec3(0)});
        runtime_.Step(kFrame);
        return down && up;
    }

    testing_support::TempDir data_{"settings-data"};
    host::UiSystem ui_{runtime_};
    host::Node* ui_root_ = nullptr;
    host::CanvasScaler* scaler_ = nullptr;
    RecordingAnalytics analytics_;
    Tessora::Sdk::SdkServices services_;
    Tessora::Sdk::SdkManager* sdk_ = nullptr;
    std::vector<host::Subscription> subs_;
    int moves_ = 0;
};

}  // namespace settings_test
