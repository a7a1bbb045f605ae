#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Tessora::Ads {

enum class AdNetwork { None = 0, MAX = 1, IRONSOURCE = 2, TOPON = 3, BIGO = 4, KWAI = 5 };
enum class AdKind { REWARDED = 0, INTER = 1, BANNER = 2 };
// "Sucess" is the stored and logged spelling.
enum class AdShowState { Waiting = 0, Sucess = 1, Failed = 2 };

// One loaded ad as the controller compares them across networks.
struct LoadedAdInfo {
    std::string id;  // AdController::MakeAdId(prefix)
    AdNetwork network = AdNetwork::None;
    AdKind kind = AdKind::REWARDED;
    double revenue = 0;  // US dollars per impression
    std::string networkName;
    std::string adUnitId;
    std::string placement = "Default";  // set by the show that uses it

    bool operator==(const LoadedAdInfo&) const = default;
};

// The step texts of the "MaxTrack" / "KwaiTrack" events.
struct AdSteps {
    static constexpr std::string_view ad_init = "ad_init";
    static constexpr std::string_view ad_ready = "ad_ready";
    static constexpr std::string_view ad_call = "ad_call";
    static constexpr std::string_view ad_show = "ad_show";
    static constexpr std::string_view ad_fail = "ad_fail";
    static constexpr std::string_view ad_closed = "ad_closed";
    static constexpr std::string_view ad_complete = "ad_complete";
    static constexpr std::string_view sdk_init = "sdk_init";
};

// The network labels of the revenue reports.
struct AdNetworkLabels {
    static constexpr std::string_view MAX = "MAX";
    static constexpr std::string_view IronSource = "IronSource";
    static constexpr std::string_view Topon = "Topon";
    static constexpr std::string_view BIGO = "BIGO";
    static constexpr std::string_view KWAI = "KWAI";
};

// The ad format texts of the revenue reports.
struct AdFormats {
    static constexpr std::string_view REWARDED_VIDEO = "REWARDED_VIDEO";
    static constexpr std::string_view INTERSTITIAL = "INTERSTITIAL";
    static constexpr std::string_view BANNER = "BANNER";
    static constexpr std::string_view APP_OPEN = "APP_OPEN";
};

// The "adtype" texts of the track events.
struct AdTypeTexts {
    static constexpr std::string_view rv = "rv";
    static constexpr std::string_view iv = "iv";
};

// The placements callers pass.
struct AdPlacements {
    static constexpr std::string_view Lose = "Lose";
    static constexpr std::string_view revive = "revive";
    static constexpr std::string_view WinScreen = "WinScreen";
    static constexpr std::string_view loginAd = "loginAd";
    static constexpr std::string_view idle = "idle";
};

std::string_view NetworkLabel(AdNetwork network);  // "" for None
std::string_view ToString(AdKind kind);
std::string_view ToString(AdShowState state);

}  // namespace Tessora::Ads
