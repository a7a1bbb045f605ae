#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "framework/core/Nectra.h"
#include "framework/data/PlayerData.h"
#include "host/core/Runtime.h"
#include "host/device/Paths.h"
#include "host/device/Preferences.h"
#include "sdk/ads/AdController.h"
#include "sdk/ads/AdapterFactory.h"
#include "sdk/tracking/SdkManager.h"
#include "sdk/tracking/SdkParameter.h"
#include "sdk/tracking/SdkServices.h"
#include "vendors/Simulators.h"
#include "vendors/sim/AdScenario.h"

namespace sdktest {

// The development parameters, as the build encrypts them, with no analytics
// server: the journal file is what the tests read.
inline Tessora::Sdk::Root DevParameters() {
    std::ifstream in(PARKLANE_SDK_PARAMETER_DEV_SOURCE);
    auto root = nlohmann::json::parse(in).at("data").get<Tessora::Sdk::Root>();
    for (auto& item : root.server)
        if (item.server_name == "THINKING_URL")
            item.server_val = "";
    return root;
}

// One line of the analytics journal.
struct JournalLine {
    std::string kind;
    std::string name;
    nlohmann::json properties;
};

// A headless runtime with the framework, in-memory preferences, the
// simulated SDKs run by a scenario, and the SDK layer's objects over them.
// Frames are stepped by hand; nothing waits for a clock.
class SdkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(temp_ / "resources");
        host::Paths::Configure(temp_ / "data", temp_ / "resources");
        runtime_ = std::make_unique<host::Runtime>();
        Tessora::Nectra::Initialize(*runtime_);
        Tessora::PlayerData::SetPreferences(&prefs_);
        Tessora::Sdk::SdkParameter::SetForTests(DevParameters());
    }

    void TearDown() override {
        sims_.reset();
        if (runtime_)
            runtime_->Shutdown();
        Tessora::Nectra::Shutdown();
        runtime_.reset();
        sims_.reset();
        Tessora::PlayerData::SetPreferences(nullptr);
        Tessora::Sdk::SdkParameter::SetForTests(std::nullopt);
        host::Paths::ResetForTests();
    }

    // Installs the simulators run by `scenarioJson` (over the defaults).
    void InstallSimulators(const nlohmann::json& scenarioJson) {
        std::string error;
        const auto scenario = vendors::sim::ParseAdScenario(scenarioJson, error);
        ASSERT_EQ(error, "") << "test scenario is bad";
        sims_ = std::make_unique<vendors::Simulators>(
            vendors::InstallSimulators(*runtime_, scenario, 7, temp_ / "data"));
        services_ = Tessora::Sdk::SdkServices::FromInstalled();
    }

    // The SDK manager (started) and the ad controller (started by a frame).
    void StartSdkLayer(bool showLog = false) {
        sdk_ = Tessora::Sdk::SdkManager::Create(*runtime_, services_);
        sdk_->IsShowLog = showLog;
        sdk_->StartSdks();
        ads_ = Tessora::Ads::AdController::Create(*runtime_,
                                                  Tessora::Ads::MakeAdapterFactory(services_));
        ads_->SeedAdIds(3);
        Frames(1);
    }

    void Frames(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i)
            runtime_->Step(dt);
    }
    void Seconds(float seconds, float dt = 0.1f) {
        Frames(static_cast<int>(seconds / dt + 0.5f), dt);
    }

    // Steps frames until the task ends (at most `limitSeconds`).
    template <class T>
    T Finish(host::Task<T>& task, float limitSeconds = 300) {
        for (float t = 0; !task.IsCompleted() && t < limitSeconds; t += 0.1f)
            runtime_->Step(0.1f);
        EXPECT_TRUE(task.IsCompleted()) << "the task did not end within " << limitSeconds << " s";
        if (!task.IsCompleted())
            return T{};
        return task.Result();
    }

    std::vector<JournalLine> Journal() const {
        std::vector<JournalLine> lines;
        std::ifstream in(temp_ / "data" / "analytics" / "events.jsonl");
        for (std::string text; std::getline(in, text);) {
            if (text.empty())
                continue;
            const auto json = nlohmann::json::parse(text);
            lines.push_back({json.value("kind", ""), json.value("name", ""),
                             json.value("properties", nlohmann::json::object())});
        }
        return lines;
    }
    // Tracked events named `name` whose properties hold every member of `match`.
    std::vector<nlohmann::json> Tracked(
        const std::string& name, const nlohmann::json& match = nlohmann::json::object()) const {
        std::vector<nlohmann::json> found;
        for (const auto& line : Journal()) {
            if (line.kind != "track" || line.name != name)
                continue;
            bool all = true;
            for (const auto& [key, value] : match.items())
                all = all && line.properties.contains(key) && line.properties.at(key) == value;
            if (all)
                found.push_back(line.properties);
        }
        return found;
    }
    size_t Count(const std::string& kind, const std::string& name = {}) const {
        size_t n = 0;
        for (const auto& line : Journal())
            n += line.kind == kind && (name.empty() || line.name == name);
        return n;
    }

    int Stored(std::string_view key) const { return prefs_.GetInt(key, 0); }

    testing_support::TempDir temp_{"sdk"};
    host::MemoryPreferences prefs_;
    std::unique_ptr<host::Runtime> runtime_;
    std::unique_ptr<vendors::Simulators> sims_;
    Tessora::Sdk::SdkServices services_;
    Tessora::Sdk::SdkManager* sdk_ = nullptr;
    Tessora::Ads::AdController* ads_ = nullptr;
};

// A mediation network that always fills at once with the given eCPM.
inline nlohmann::json FixedNetwork(double ecpm) {
    return {{"name", "AppLovin"}, {"fixedEcpm", ecpm}, {"latency", {0.1, 0.1}}};
}

}  // namespace sdktest
