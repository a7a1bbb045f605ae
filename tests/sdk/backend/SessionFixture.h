#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BackendProcess.h"
#include "common/TempDir.h"
#include "framework/core/Nectra.h"
#include "framework/data/PlayerData.h"
#include "host/core/Runtime.h"
#include "host/device/AppInfo.h"
#include "host/device/Paths.h"
#include "host/device/Preferences.h"
#include "host/net/WebClient.h"
#include "sdk/backend/MetMgr.h"
#include "sdk/backend/MetSettings.h"
#include "vendors/attribution/Attribution.h"

namespace backend_test {

// The attribution SDK as far as the backend session asks it: the Google
// advertising id (answered at once, or never) and the current attribution.
class FakeAttribution : public vendors::attribution::Attribution {
  public:
    std::optional<std::string> googleAdId = "38400000-8cf0-11bd-b23e-10b96e40000d";
    std::optional<vendors::attribution::AttributionRecord> current;
    int googleAdIdAsks = 0;

    void Start(const vendors::attribution::StartConfig&) override {}
    bool IsStarted() const override { return true; }
    std::optional<vendors::attribution::AttributionRecord> CurrentAttribution() const override {
        return current;
    }
    void TrackAdRevenue(const vendors::attribution::AdRevenue&) override {}
    void TrackEvent(const std::string&) override {}
    void AddGlobalCallbackParameter(const std::string&, const std::string&) override {}
    void GetAdid(std::function<void(const std::string&)> callback) override {
        callback(current ? current->adid : "");
    }
    void GetGoogleAdId(std::function<void(const std::string&)> callback) override {
        ++googleAdIdAsks;
        if (googleAdId)
            callback(*googleAdId);
    }
};

struct Tracked {
    std::string event;
    nlohmann::json properties;
};

// A headless runtime with the framework, preferences in memory, the
// development backend in its own process, and a backend session wired to
// a recording analytics sink, a fake attribution SDK and a clock the test sets.
class SessionTest : public ::testing::Test {
  protected:
    static constexpr int64_t kNow = 1'800'000'000;  // 2027-01-15
    static constexpr const char* kDeviceId = "9774d56d682e549c0123456789abcdef";

    void SetUp() override {
        std::filesystem::create_directories(temp_.Path() / "resources");
        host::Paths::Configure(temp_.Path() / "data", temp_.Path() / "resources");
        runtime_ = std::make_unique<host::Runtime>();
        Tessora::Nectra::Initialize(*runtime_);
        Tessora::PlayerData::SetPreferences(&preferences_);
        Tessora::PlayerData::SetDeviceIdSource([] { return std::string(kDeviceId); });
        web_ = std::make_unique<host::net::WebClient>(*runtime_);
    }

    void TearDown() override {
        if (auto* met = Tessora::Platform::Met::MetMgr::Instance())
            met->Node().Destroy();
        runtime_->Step(0);
        web_.reset();
        Tessora::Nectra::Shutdown();
        runtime_.reset();
        Tessora::PlayerData::SetPreferences(nullptr);
        Tessora::PlayerData::SetDeviceIdSource({});
        host::Paths::ResetForTests();
    }

    void StartBackend(const nlohmann::json& patch = {}) {
        backend_ = std::make_unique<BackendProcess>(temp_.Path(), patch);
    }

    // A new session (the previous one, if any, is destroyed first: a restart).
    Tessora::Platform::Met::MetMgr& NewSession(std::string backendUrl = {}) {
        using Tessora::Platform::Met::MetMgr;
        if (auto* old = MetMgr::Instance()) {
            old->Node().Destroy();
            runtime_->Step(0);
        }
        MetMgr::Wiring wiring;
        wiring.web = web_.get();
        wiring.attribution = &attribution_;
        wiring.track = [this](std::string_view event, const nlohmann::json& properties) {
            tracked_.push_back({std::string(event), properties});
        };
        wiring.setUserProperties = [this](const nlohmann::json& properties) {
            userProperties_.update(properties);
        };
        wiring.now = [this] { return now_; };
        host::AppInfo app;
        app.version = "1.0.3";
        app.deviceId = kDeviceId;
        app.osText = "Linux 6.1.0-18-amd64 x86_64";
        app.deviceModel = "Desktop";
        app.language = "English";
        app.region = "br";
        wiring.app = app;
        wiring.backendUrl = backendUrl.empty() && backend_ ? backend_->Url() : backendUrl;
        Tessora::Platform::Met::MetIdentity identity;
        identity.APP_ID = 620;
        identity.SignKey = Tessora::Platform::Met::MetSettings::kDefaultSignKey;
        identity.AESKey = Tessora::Platform::Met::MetSettings::kDefaultAesKey;
        identity.getTimeoutSeconds = getTimeout_;
        wiring.identity = identity;
        return *MetMgr::Create(*runtime_, std::move(wiring));
    }

    // Frames of `dt` game seconds until `done` holds; real time passes too,
    // for the network (a loaded machine makes more frames per answer, so
    // budgets for an answer are wide). False when it did not happen within
    // `maxGameSeconds`.
    bool RunUntil(const std::function<bool()>& done, float maxGameSeconds = 30,
                  float dt = 1.0f / 60) {
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (float t = 0; !done(); t += dt) {
            if (t > maxGameSeconds || std::chrono::steady_clock::now() > guard)
                return false;
            runtime_->Step(dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Runs `seconds` of game time whatever happens.
    void RunFor(float seconds, float dt = 1.0f / 60) {
        RunUntil([] { return false; }, seconds, dt);
    }
    template <class T>
    bool Finish(host::Task<T>& task, float maxGameSeconds = 30) {
        return RunUntil([&task] { return task.IsCompleted(); }, maxGameSeconds);
    }

    std::vector<Tracked> Events(std::string_view name) const {
        std::vector<Tracked> out;
        for (const auto& t : tracked_)
            if (t.event == name)
                out.push_back(t);
        return out;
    }
    float GameTime() const { return runtime_->Time().time; }

    testing_support::TempDir temp_{"met-session"};
    host::MemoryPreferences preferences_;
    std::unique_ptr<host::Runtime> runtime_;
    std::unique_ptr<host::net::WebClient> web_;
    std::unique_ptr<BackendProcess> backend_;
    FakeAttribution attribution_;
    std::vector<Tracked> tracked_;
    nlohmann::json userProperties_ = nlohmann::json::object();
    int64_t now_ = kNow;
    float getTimeout_ = 10;
};

}  // namespace backend_test
