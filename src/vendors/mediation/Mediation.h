#pragma once

#include <string>
#include <string_view>

#include "vendors/core/Signal.h"

// The ad mediation SDK (AppLovin MAX) as the game calls it: set-up, the
// callbacks it raises per ad format, and the calls that load and show ads.
// Every callback arrives later, on the main thread, never inside the call
// that caused it.
namespace vendors::mediation {

// Why a load or a display failed.
enum class ErrorCode {
    Unspecified = -1,
    NoFill = 204,
    NetworkError = -1000,
    NetworkTimeout = -1001,
    NoNetwork = -1009,
    FullscreenAdAlreadyShowing = -23,
    FullscreenAdNotReady = -24,
    AdLoadFailed = -5001,
    DisplayFailed = -4205,
};

// The code's name as the SDK writes it in logs ("NoFill", "AdLoadFailed").
std::string_view ErrorCodeName(ErrorCode code);

struct ErrorInfo {
    ErrorCode code = ErrorCode::Unspecified;
    std::string message;
    // What the network behind the mediation reported, when it said anything.
    int mediatedNetworkErrorCode = 0;
    std::string mediatedNetworkErrorMessage;
};

// The ad a callback is about.
struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;          // "REWARDED", "INTER", "BANNER", "MREC", "APPOPEN"
    std::string networkName;       // the network that filled it: "AppLovin", "Mintegral", ...
    std::string networkPlacement;  // the network's own placement id
    std::string placement;         // the placement the show named ("" before a show)
    std::string creativeIdentifier;
    double revenue = 0;            // US dollars for this impression (eCPM / 1000)
    std::string revenuePrecision;  // "exact", "publisher_defined", "estimated"
};

struct Reward {
    std::string label;
    int amount = 0;
};

// What the SDK knows once it has started.
struct SdkConfiguration {
    std::string countryCode;  // two letters, upper case ("US"); empty when unknown
};

enum class BannerPosition { TopCenter, BottomCenter };

// One callback list per event; handlers receive the ad unit first, as the SDK
// passes it.
struct RewardedEvents {
    Signal<const std::string&, const AdInfo&> loaded;
    Signal<const std::string&, const ErrorInfo&> loadFailed;
    Signal<const std::string&, const AdInfo&> displayed;
    Signal<const std::string&, const ErrorInfo&, const AdInfo&> displayFailed;
    Signal<const std::string&, const AdInfo&> clicked;
    Signal<const std::string&, const AdInfo&> revenuePaid;
    Signal<const std::string&, const Reward&, const AdInfo&> rewardReceived;
    Signal<const std::string&, const AdInfo&> hidden;
};

struct InterstitialEvents {
    Signal<const std::string&, const AdInfo&> loaded;
    Signal<const std::string&, const ErrorInfo&> loadFailed;
    Signal<const std::string&, const ErrorInfo&, const AdInfo&> displayFailed;
    Signal<const std::string&, const AdInfo&> hidden;
    Signal<const std::string&, const AdInfo&> clicked;
    Signal<const std::string&, const AdInfo&> displayed;
    Signal<const std::string&, const AdInfo&> revenuePaid;
};

struct BannerEvents {
    Signal<const std::string&, const AdInfo&> loaded;
    Signal<const std::string&, const ErrorInfo&> loadFailed;
    Signal<const std::string&, const AdInfo&> revenuePaid;
};

struct AppOpenEvents {
    Signal<const std::string&, const AdInfo&> hidden;
    Signal<const std::string&, const AdInfo&> loaded;
    Signal<const std::string&, const ErrorInfo&> loadFailed;
    Signal<const std::string&, const AdInfo&> revenuePaid;
};

struct MRecEvents {
    Signal<const std::string&, const AdInfo&> loaded;
    Signal<const std::string&, const ErrorInfo&> loadFailed;
    Signal<const std::string&, const AdInfo&> clicked;
    Signal<const std::string&, const AdInfo&> revenuePaid;
    Signal<const std::string&, const AdInfo&> expanded;
    Signal<const std::string&, const AdInfo&> collapsed;
};

class Mediation {
  public:
    virtual ~Mediation() = default;

    // Raised once the SDK has started, after InitializeSdk.
    Signal<const SdkConfiguration&> sdkInitialized;
    RewardedEvents rewarded;
    InterstitialEvents interstitial;
    BannerEvents banner;
    AppOpenEvents appOpen;
    MRecEvents mrec;

    virtual void SetUserId(const std::string& userId) = 0;
    // Starts the SDK; sdkInitialized follows. Register the callbacks first.
    virtual void InitializeSdk(const std::string& sdkKey) = 0;
    virtual bool IsInitialized() const = 0;
    // An SDK option by name; an empty value clears it.
    virtual void SetExtraParameter(const std::string& key, const std::string& value) = 0;
    // Valid once initialised (an empty country code before).
    virtual SdkConfiguration Configuration() const = 0;

    virtual bool IsRewardedAdReady(const std::string& adUnit) = 0;
    virtual void LoadRewardedAd(const std::string& adUnit) = 0;
    virtual void ShowRewardedAd(const std::string& adUnit, const std::string& placement) = 0;

    virtual bool IsInterstitialReady(const std::string& adUnit) = 0;
    virtual void LoadInterstitial(const std::string& adUnit) = 0;
    virtual void ShowInterstitial(const std::string& adUnit, const std::string& placement) = 0;

    // Creating a banner starts loading it (banner.loaded follows, and each
    // refresh while it is shown pays revenue).
    virtual void CreateBanner(const std::string& adUnit, BannerPosition position) = 0;
    virtual void ShowBanner(const std::string& adUnit) = 0;
    virtual void HideBanner(const std::string& adUnit) = 0;

    virtual void LoadAppOpenAd(const std::string& adUnit) = 0;
    virtual bool IsAppOpenAdReady(const std::string& adUnit) = 0;
    virtual void ShowAppOpenAd(const std::string& adUnit, const std::string& placement) = 0;

    virtual void CreateMRec(const std::string& adUnit, BannerPosition position) = 0;
    virtual void ShowMRec(const std::string& adUnit) = 0;
    virtual void HideMRec(const std::string& adUnit) = 0;

    // The SDK's own page of networks and their state (a log line here).
    virtual void ShowMediationDebugger() = 0;
};

}  // namespace vendors::mediation
