/*
 * Runs the backend session as coroutines on a scene component. Init prepares the client and the
 * saved record, logs in, then schedules the configuration request and perhaps a login ad. Login
 * brings the country and the audit flag, GetGolabConf the ad delay, price plan and mode
 * configuration, and IsIAA combines country, media source and configuration into the mode. If
 * login gave no country, RunLoginWait repeats it until one is there. The flows share the
 * component's fields, so they hold a weak self and test it after a wait before they touch members
 * again.
 */
#include "sdk/backend/MetMgr.h"

#include <chrono>
#include <exception>
#include <utility>

#include "framework/core/EventNames.h"
#include "framework/core/Nectra.h"
#include "framework/data/PlayerData.h"
#include "host/core/Await.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/device/Preferences.h"
#include "host/net/Url.h"
#include "host/net/WebClient.h"
#include "sdk/ads/AdController.h"
#include "sdk/backend/MetCodec.h"
#include "sdk/backend/MetDevice.h"
#include "sdk/backend/MetRules.h"
#include "sdk/backend/MetSettings.h"
#include "sdk/tracking/AnalyticsEventNames.h"
#include "sdk/tracking/SdkManager.h"
#include "sdk/tracking/SdkParameter.h"
#include "sdk/tracking/SdkServices.h"
#include "vendors/Sdks.h"
#include "vendors/attribution/Attribution.h"

namespace Tessora::Platform::Met {

namespace {

MetMgr* instance = nullptr;

// Kept by the attribution layer beside its own values.
constexpr std::string_view kAdjustAdidKey = "_adjustAdid";

using Events = Sdk::AnalyticsEventNames;

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

// A country that was not set and an empty one count alike. Init, RunLoginWait and CheckIAA use
// this as the test of whether a login has worked.
bool ServiceCountryEmpty() {
    return PlayerData::GetServiceCountry().value_or("").empty();
}

// Event properties are built outside the coroutines (g++ 12 mishandles some
// temporaries of braced lists in coroutine bodies).
nlohmann::json PreLoginProperties(const LoginResData& data, const std::string& adid,
                                  const std::string& androidId) {
    return {{"is_audit", data.is_audit},
            {"client_ip", data.client_ip},
            {"country_code", data.country_code},
            {"adid", adid},
            {"androidId", androidId}};
}

nlohmann::json IapToIaaProperties(std::string_view num) {
    return {{"iaa_num", num}, {"iaa_time", Sdk::NowText()}};
}

// Answers are read outside the coroutines: a try block in a coroutine body
// is one of the places where g++ 12 gets the frame wrong.
template <class R>
std::optional<R> ReadAnswer(R (*parse)(std::string_view), const std::string& text,
                            const char* failLine) {
    // A parse error is logged behind the caller's prefix and turned into nullopt, so the calling
    // flow can end normally instead of passing an exception on.
    try {
        return parse(text);
    } catch (const std::exception& e) {
        host::log::Error("{}{}", failLine, e.what());
        return std::nullopt;
    }
}

// Nullopt means that no mode is confirmed yet. Unreadable text therefore counts like an empty
// record, and ConfirmModeConf may take the next configuration from the server.
std::optional<IAA_IAP_Conf> KeptModeConf(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    try {
        return ParseIAA_IAP_Conf(text);
    } catch (const std::exception& e) {
        host::log::Error("MetMgr: the kept mode configuration cannot be read ({}); ignored",
                         e.what());
        return std::nullopt;
    }
}

std::string StoredText(std::string_view key) {
    host::Preferences* preferences = PlayerData::Preferences();
    return preferences ? preferences->GetString(key) : std::string();
}

}  // namespace

MetMgr::MetMgr() = default;

MetMgr::~MetMgr() {
    // The pointer is cleared only by the object it names, so destroying an older manager cannot
    // unregister a newer one that has run Awake since.
    if (instance == this)
        instance = nullptr;
}

void MetMgr::Awake() {
    instance = this;
}

void MetMgr::OnDestroy() {
    mediaChange_ = {};
    if (instance == this)
        instance = nullptr;
}

MetMgr* MetMgr::Instance() {
    return instance;
}

MetMgr& MetMgr::Get() {
    // Awake is what sets the instance, so the dereference below relies on Create having run it by
    // the time it returns.
    if (!instance)
        Create(host::Runtime::Current());
    return *instance;
}

MetMgr* MetMgr::Create(host::Runtime& runtime) {
    return Create(runtime, Wiring{});
}

MetMgr* MetMgr::Create(host::Runtime& runtime, Wiring wiring) {
    host::Node* node = runtime.CreateNode(std::string(kNodeName));
    node->SetPersistent(true);
    auto* manager = node->AddComponent<MetMgr>();
    // The wiring comes after the component is added, so Awake cannot use it. Prepare reads it, so
    // it has to be in place before Init or another flow that calls Prepare.
    manager->SetWiring(std::move(wiring));
    return manager;
}

void MetMgr::SetWiring(Wiring wiring) {
    wiring_ = std::move(wiring);
}

int64_t MetMgr::Now() const {
    if (wiring_.now)
        return wiring_.now();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void MetMgr::Track(std::string_view event, const nlohmann::json& properties) const {
    if (wiring_.track)
        wiring_.track(event, properties);
    else
        Sdk::SdkManager::Report(event, properties);
}

void MetMgr::SetUserProperty(std::string_view key, const nlohmann::json& value) const {
    // A braced pair that starts with a string becomes an object member: "user_type" with "IAA" is
    // reported as {"user_type":"IAA"}.
    const nlohmann::json properties{{std::string(key), value}};
    if (wiring_.setUserProperties)
        wiring_.setUserProperties(properties);
    else
        Sdk::SdkManager::ReportUserProperties(properties);
}

std::string MetMgr::AndroidId() const {
    return AndroidIdOf(app_.deviceId);
}

AutoInfo MetMgr::DeviceNow() const {
    DeviceFacts facts;
    // The client is made by Prepare; until then the app id is reported as 0.
    facts.appId = client_ ? client_->Identity().APP_ID : 0;
    facts.appVersion = app_.version;
    facts.bundle = app_.packageId;
    if (host::Preferences* preferences = PlayerData::Preferences())
        facts.stableClientId = Data::StableClientId(*preferences, AndroidId());
    facts.deviceId = app_.deviceId;
    facts.osText = app_.osText;
    facts.model = app_.deviceModel;
    // The desktop knows no network type or carrier; they stay empty.
    facts.nowUnixSeconds = Now();
    facts.zoneOffsetSeconds = LocalZoneOffsetSeconds(facts.nowUnixSeconds);
    facts.language = app_.language;
    facts.adjustAppKey = adjustKey_;
    facts.region = app_.region;
    // The stored id is the starting value. A live attribution replaces it only with an id that is
    // not empty, so an SDK that has no id yet does not erase the known one. The network name comes
    // from the live attribution alone.
    facts.adjustDeviceId = StoredText(kAdjustAdidKey);
    if (wiring_.attribution) {
        if (const auto current = wiring_.attribution->CurrentAttribution()) {
            if (!current->adid.empty())
                facts.adjustDeviceId = current->adid;
            facts.attributionNetwork = current->network;
        }
    }
    return MakeAutoInfo(facts);
}

// Builds what the requests need, in order of dependence: the app facts come before the identity,
// which takes its version from them, and the identity before the client. Init runs this
// unconditionally; Login, GetGolabConf and DownloadResource run it if there is no client, so they
// also work when called without Init.
void MetMgr::Prepare() {
    if (!wiring_.attribution && vendors::Sdks::HasAttribution())
        wiring_.attribution = &vendors::Sdks::Attribution();
    app_ = wiring_.app ? *wiring_.app : host::AppInfo::Collect("0.0.0");
    if (!wiring_.web) {
        // ownWeb_ owns the client and the wiring borrows the pointer. A second Prepare finds the
        // pointer set and keeps using the same client.
        ownWeb_ = std::make_unique<host::net::WebClient>(host::Runtime::Current());
        wiring_.web = ownWeb_.get();
    }

    const auto& settings = Nectra::GetSettingsOf<MetSettings>();
    MetIdentity identity{settings.APP_ID, settings.SignKey,           settings.AESKey,
                         app_.version,    settings.getTimeoutSeconds, settings.postTimeoutSeconds};
    std::string root = settings.RootUrl;
    // With a wired identity the parameter file is not read at all, so neither the attribution key
    // nor the root address is taken from it.
    if (wiring_.identity) {
        identity = *wiring_.identity;
    } else {
        try {
            // The parameter file's values replace the settings' fall-backs;
            // an entry it lacks leaves the fall-back (a wrong-sized key
            // would fail every request).
            if (const int32_t appId = Sdk::SdkParameter::PayAppId(); appId != 0)
                identity.APP_ID = appId;
            if (auto key = Sdk::SdkParameter::SecretKey(); !key.empty())
                identity.SignKey = std::move(key);
            if (auto key = Sdk::SdkParameter::AesKey(); !key.empty())
                identity.AESKey = std::move(key);
            if (auto url = Sdk::SdkParameter::Get(Sdk::SdkParameter::PAY_URL); !url.empty())
                root = BackendRootFrom(url);
            adjustKey_ = Sdk::SdkParameter::AdjustKey();
        } catch (const std::exception& e) {
            host::log::Error(
                "MetMgr: the SDK parameter file cannot be read ({}); the backend "
                "settings' id, keys and address are used",
                e.what());
        }
    }
    // A wired identity may leave out its version. It then gets the app's, before the client takes
    // the identity over.
    if (identity.appVersion.empty())
        identity.appVersion = app_.version;
    // This comes last so that a wired address wins over both the settings and the parameter file,
    // even when the identity is wired too.
    if (!wiring_.backendUrl.empty())
        root = BackendRootFrom(wiring_.backendUrl);
    endpoints_ = MetEndpoints::Below(root);
    host::log::Info("MetMgr: backend {} (app id {})", host::net::UrlForLog(root), identity.APP_ID);

    host::Weak<MetMgr> self(this);
    // The identity is moved into the client here, so the log line that reads its app id has to
    // come before. Both callbacks go through the weak reference: once the session is gone the
    // client gets an empty AutoInfo and its events are dropped. DeviceNow runs at each call, so
    // attribution that arrives later is picked up.
    client_ = std::make_unique<MetClient>(
        *wiring_.web, std::move(identity), [self] { return self ? self->DeviceNow() : AutoInfo{}; },
        [self](std::string_view event, const nlohmann::json& properties) {
            if (self)
                self->Track(event, properties);
        });
    data_ = LoadMetData(Now());
}

host::Task<void> MetMgr::Init() {
    host::Weak<MetMgr> self(this);
    // The media source can become known long after the configuration, so a change runs the mode
    // check again. The handler does nothing before confReceived or while GetIsConsume is true. It
    // passes true for needBreak, which bounds the wait for a source in IsIAA.
    mediaChange_ = Nectra::Listen(EventNames::EventOnMediaChange, [self](const EventData&) {
        if (self.IsLive() && self->confReceived && !PlayerData::GetIsConsume())
            self->CheckIAA(true).Forget();
    });
    Prepare();
    // Needs the record that Prepare has just loaded, and must come before the first configuration
    // request: a kept configuration makes ConfirmModeConf ignore the server's.
    modeConf = KeptModeConf(data_->_iaastr);
    if (ClockBeforeCutoff(Now())) {
        host::log::Warning(
            "MetMgr: the device clock is before the backend's start; no login, "
            "no configuration, no login ad");
        co_return;
    }
    co_await Login();
    if (!self.IsLive())
        co_return;
    // The retries run detached. Init does not wait for them, so the configuration request and the
    // login ad below go ahead without a country.
    if (ServiceCountryEmpty())
        RegisterLoginWait();
    Nectra::AddDelayed(kConfDelaySeconds, [self] {
        if (self.IsLive())
            self->GetGolabConf().Forget();
    });
    // Uses the delay the record holds now. The configuration scheduled above arrives later, so a
    // new number of days does not affect this decision.
    if (LoadingAdDue(Now(), data_->_registerTime, data_->_adDelayDays))
        ShowLoadingAd();
}

// The result is the audit flag and not a sign of success: a failed login returns false as well. To
// learn whether it worked, test the service country, as CheckIAA does.
host::Task<bool> MetMgr::Login() {
    host::Weak<MetMgr> self(this);
    if (!client_)
        Prepare();
    if (wiring_.attribution) {
        wiring_.attribution->GetGoogleAdId([self](const std::string& id) {
            if (!self)
                return;
            self->adid = id;
            self->adidReady = true;
        });
    }
    // Without an attribution SDK this timer is what ends the wait below. With one, the id that
    // comes first releases the request, and the timer does not replace an id the SDK has
    // delivered. adidReady stays set afterwards, so a repeated login does not wait again.
    Nectra::AddDelayed(kAdidFallbackSeconds, [self] {
        if (!self || self->adidReady)
            return;
        // The framework's cached platform id, or "none".
        const std::string cached = StoredText(PlayerData::kCachedAdId);
        self->adid = cached.empty() ? "none" : cached;
        self->adidReady = true;
    });
    // A named awaiter: g++ 12 destroys the captures of a temporary one twice
    // when it is ready at once.
    auto adidArrived = host::WaitUntil([self] { return !self.IsLive() || self->adidReady; });
    // The condition also holds once the session is gone. Otherwise the coroutine would wait for a
    // flag that its dead owner can no longer set.
    co_await adidArrived;
    if (!self.IsLive())
        co_return false;
    PlayerData::SetGoogleAdid(adid);

    ReqPerLogin request;
    request.adid = adid;
    request.android_id = AndroidId();
    request.app_id = client_->Identity().APP_ID;
    request.cid = PlayerData::GetClientId();
    request.version = client_->Identity().appVersion;
    // Signed after the last field is set, because signature and body must describe the same
    // values; changing the request below this line would make them disagree.
    const std::string sign = SignOf(CanonicalString(request, client_->Identity().SignKey));
    auto answer = co_await client_->RequestPost("pre_login", endpoints_.preLogin, sign,
                                                JsonText(ToJson(request)));
    if (!self.IsLive() || !answer)
        co_return false;
    const std::optional<LoginRes> parsed =
        ReadAnswer<LoginRes>(&ParseLoginRes, *answer, "Met PostLogin fail: ");
    if (!parsed)
        co_return false;
    const LoginRes& res = *parsed;
    if (res.code != MetClient::CODE_SUCCESS) {
        client_->CheckError("pre_login", res.code, res.msg);
        co_return false;
    }
    PlayerData::SetIsShield(res.data.is_audit);
    if (PlayerData::GetIsShield())
        SetUserProperty("UserType", "audit");
    // An empty country in a successful answer still counts as not logged in: ServiceCountryEmpty
    // stays true and RunLoginWait goes on.
    PlayerData::SetServiceCountry(res.data.country_code);
    PlayerData::SetCountry(res.data.country_code);
    host::log::Info("ServiceCountry : {}", res.data.country_code);
    Track(Events::pre_login, PreLoginProperties(res.data, adid, request.android_id));
    co_return res.data.is_audit;
}

void MetMgr::RegisterLoginWait() {
    RunLoginWait().Forget();
}

host::Task<void> MetMgr::RunLoginWait() {
    host::Weak<MetMgr> self(this);
    host::log::Info("RegisterRewardWait start");
    while (ServiceCountryEmpty()) {
        // The step moves on before the wait, so the first retry already uses the step after the
        // starting one. It is kept in a field, so a later run goes on from where this one ended.
        loginRetryStep = NextLoginRetryStep(loginRetryStep);
        co_await Nectra::Delay(LoginRetryWaitSeconds(loginRetryStep));
        if (!self.IsLive())
            co_return;
        co_await Login();
        if (!self.IsLive())
            co_return;
    }
    // The request scheduled by Init may have brought the configuration while the login was being
    // repeated, so it is asked for again only if it is still missing.
    if (!confReceived) {
        co_await GetGolabConf();
        if (!self.IsLive())
            co_return;
    }
    // Published once the country is known, whether or not the configuration request above
    // succeeded. Listeners may rely on the country but have to check confReceived themselves.
    Nectra::Publish(kServiceConfirmCountryCode);
}

host::Task<void> MetMgr::GetGolabConf() {
    host::Weak<MetMgr> self(this);
    if (!client_)
        Prepare();
    const std::string query = "app_id=" + std::to_string(client_->Identity().APP_ID) +
                              "&version=" + client_->Identity().appVersion +
                              "&cid=" + PlayerData::GetClientId();
    // The query is encrypted as a whole, names included, and the result becomes the entire part
    // after the "?". The plain text looks like "app_id=7&version=1.2.0&cid=abc".
    const auto sealed = client_->EncryptQuery(query);
    if (!sealed) {
        host::log::Error(
            "MetMgr colabConf: the query cannot be encrypted (the AES key is not 16 "
            "bytes); no configuration this time");
        co_return;
    }
    auto answer = co_await client_->RequestGet("colabConf", endpoints_.globalConf + "?" + *sealed);
    if (!self.IsLive() || !answer)
        co_return;
    host::log::Info("MetMgr colabConf answer: {}", *answer);
    const std::optional<ConfRes> parsed =
        ReadAnswer<ConfRes>(&ParseConfRes, *answer, "MetMgr colabConf fail: ");
    if (!parsed)
        co_return;
    const ConfRes& res = *parsed;
    if (res.code != MetClient::CODE_SUCCESS) {
        client_->CheckError("colabConf", res.code, res.msg);
        co_return;
    }
    // Must be set before ConfirmModeConf. That call starts CheckIAA, which requests the
    // configuration again while this flag is false, and each answer would then start another
    // request.
    confReceived = true;
    if (res.data.iaa_iap_conf) {
        co_await ConfirmModeConf(res.data.iaa_iap_conf);
        if (!self.IsLive())
            co_return;
    }
    const AdDelayChoice delay =
        ChooseAdDelay(res.data.onoff_data, PlayerData::GetCountry().value_or(""));
    // A found delay applies in memory at once, but it is written to the record only if the choice
    // asks for it. With nothing found the old number of days stays.
    if (delay.found) {
        data_->_adDelayDays = delay.days;
        if (delay.save)
            SaveMetData(*data_);
    }

    // The plan and the groups are read again as plain JSON: the record has
    // no place for the groups, and a bad member here spoils nothing else.
    const nlohmann::json json = nlohmann::json::parse(*answer, nullptr, false);
    // operator[] on a const object needs the key to exist, hence the test with contains first.
    // Text that does not parse gives a discarded value, which is no object and so ends here as
    // well.
    const nlohmann::json* data =
        json.is_object() && json.contains("data") ? &json["data"] : nullptr;
    if (!data || !data->is_object())
        co_return;
    if (const auto it = data->find("define_conf"); it != data->end() && it->is_object()) {
        const auto plan = it->find("ab_plan");
        const std::string text =
            plan != it->end() && plan->is_string() ? plan->get<std::string>() : std::string();
        // A missing or non-text ab_plan is passed on as an empty string, so the price flag and the
        // user property are set whenever define_conf is an object.
        const AbPlanChoice choice = ChooseAbPlan(text);
        PlayerData::SetIsAbNewPrice(choice.newPrice);
        SetUserProperty("ABtest_Price", choice.priceLabel);
        // The tiers are stored before the event goes out, so a listener that reads them back finds
        // the new text.
        if (choice.storeTiers) {
            PlayerData::SetTxTierNumStr(text);
            Nectra::Publish(EventNames::OnTxAbUpdate);
        }
    }
    if (const auto it = data->find("country_group"); it != data->end() && it->is_object()) {
        // A missing or non-text group becomes an empty string and is stored as such. A
        // country_group object thus replaces the four groups together, while an answer without one
        // leaves them as they are.
        const auto group = [&](const char* name) {
            const auto member = it->find(name);
            return member != it->end() && member->is_string() ? member->get<std::string>()
                                                              : std::string();
        };
        PlayerData::SetTxCountryGroupT1(group("T1"));
        PlayerData::SetTxCountryGroupT2(group("T2"));
        PlayerData::SetTxCountryGroupT3(group("T3"));
        PlayerData::SetTxCountryGroupT4(group("T4"));
    }
}

// The first configuration wins: once modeConf is set, here or from the record in Init, later ones
// are ignored. Without a configuration the mode stays open, but the check below is started all the
// same.
host::Task<void> MetMgr::ConfirmModeConf(std::optional<IAA_IAP_Conf> conf) {
    if (modeConf) {
        // The text says that the IAA_IAP mode is already confirmed and can never change; the one
        // below reports its first confirmation.
        host::log::Info("已经确认IAA_IAP模式，永远无法改变");
    } else if (conf) {
        // The check list is added before the record is written, so the next start reads the
        // completed configuration back.
        modeConf = WithCheckList(std::move(*conf));
        data_->_iaastr = JsonText(ToJson(*modeConf));
        SaveMetData(*data_);
        host::log::Info("首次确认IAA_IAP模式");
    }
    // Detached on purpose: with false, IsIAA waits for a media source without a limit, and
    // awaiting it would hold up the ad delay, price plan and groups that GetGolabConf handles
    // after this call.
    InitIAA(false).Forget();
    // The body has no co_await, so this statement is what makes the function a coroutine.
    co_return;
}

host::Task<void> MetMgr::InitIAA(bool needBreak) {
    host::log::Info("InitIAA: {}", TrueFalse(needBreak));
    // The check is skipped here once HasNewTxUi is true. The media handler in Init calls CheckIAA
    // directly and so bypasses this test.
    if (!PlayerData::HasNewTxUi())
        co_await CheckIAA(needBreak);
}

host::Task<void> MetMgr::CheckIAA(bool needBreak) {
    host::Weak<MetMgr> self(this);
    host::log::Info("CheckIAA:{}", TrueFalse(needBreak));
    bool ok = true;
    if (ServiceCountryEmpty()) {
        co_await Login();
        if (!self.IsLive())
            co_return;
        ok = !ServiceCountryEmpty();
    }
    if (!confReceived) {
        co_await GetGolabConf();
        if (!self.IsLive())
            co_return;
    }
    // A login that brought no country does not stop the configuration request above, but it ends
    // the check here, and the stored mode is left untouched.
    if (!ok)
        co_return;
    const bool iaa = co_await IsIAA(needBreak);
    if (!self.IsLive())
        co_return;
    // False is stored too, and IsIAA also answers false when there is no mode configuration.
    PlayerData::SetNewTxUi(iaa);
    if (iaa)
        SetUserProperty("user_type", "IAA");
}

host::Task<bool> MetMgr::IsIAA(bool needBreak) {
    host::Weak<MetMgr> self(this);
    if (!modeConf)
        co_return false;
    // looks counts the waits already done. With needBreak and a limit of 3, the source would be
    // read four times with three waits between, and the choice then made with an empty source.
    // Without needBreak the loop ends when a source arrives or the session dies.
    for (int looks = 0; PlayerData::GetMediaSource().value_or("").empty(); ++looks) {
        if (needBreak && looks >= kMediaWaitLooks)
            break;
        co_await Nectra::Delay(kMediaWaitSeconds);
        if (!self.IsLive())
            co_return false;
    }
    // Tested again because other code runs during the waits and modeConf is a public field that
    // may have been reset.
    if (!modeConf)
        co_return false;
    const ModeChoice choice = ChooseMode(*modeConf, PlayerData::GetServiceCountry().value_or(""),
                                         PlayerData::GetMediaSource().value_or(""));
    if (const std::string_view num = IaaNumOf(choice); choice.iaa && !num.empty())
        Track(Events::IAP_to_IAA, IapToIaaProperties(num));
    co_return choice.iaa;
}

void MetMgr::ShowLoadingAd() {
    RunLoadingAd().Forget();
}

host::Task<void> MetMgr::RunLoadingAd() {
    host::Weak<MetMgr> self(this);
    // No overall time-out: the ad is shown whenever one is ready this run.
    for (;;) {
        co_await Nectra::Delay(kLoadingAdPollSeconds);
        if (!self.IsLive())
            co_return;
        // The controller is looked up anew in every round, as it may not exist yet when polling
        // starts. After one ad has been started the loop is over.
        Ads::AdController* ads = Ads::AdController::Instance();
        if (ads && ads->IsAnyAdReady()) {
            ads->ShowRewardVideoAd(std::string(kLoginAdPlacement)).Forget();
            co_return;
        }
    }
}

host::Task<std::optional<DownloadResourceRes>> MetMgr::DownloadResource() {
    host::Weak<MetMgr> self(this);
    if (!client_)
        Prepare();
    // Shared with the callback, which may run after this coroutine has ended; a plain local would
    // be gone by then.
    auto delivered = std::make_shared<std::pair<bool, std::string>>();
    if (wiring_.attribution)
        wiring_.attribution->GetGoogleAdId([delivered](const std::string& value) {
            *delivered = {true, value};
        });
    else
        *delivered = {true, PlayerData::GetGoogleAdid().value_or("")};
    auto arrived =
        host::WaitUntil([self, delivered] { return !self.IsLive() || delivered->first; });
    co_await arrived;
    if (!self.IsLive())
        co_return std::nullopt;
    const std::string id = delivered->second;

    ReqDownloadResource request;
    request.adid = id;
    request.app_id = client_->Identity().APP_ID;
    request.bundle = app_.packageId;
    request.version = client_->Identity().appVersion;
    const std::string sign = SignOf(CanonicalString(request, client_->Identity().SignKey));
    auto answer = co_await client_->RequestPost("download_resource", endpoints_.downloadResource,
                                                sign, JsonText(ToJson(request)));
    if (!self.IsLive() || !answer)
        co_return std::nullopt;
    std::optional<DownloadResourceRes> res = ReadAnswer<DownloadResourceRes>(
        &ParseDownloadResourceRes, *answer, "Met DownloadResource fail: ");
    // A refusal by the server is recorded in the client and then turned into nullopt, so a caller
    // that gets a value knows its code was the success code.
    if (res && res->code != MetClient::CODE_SUCCESS) {
        client_->CheckError("DownloadResource", res->code, res->msg);
        res.reset();
    }
    co_return res;
}

}  // namespace Tessora::Platform::Met
