/*
 * Drives a simulated ad SDK on the fixture's manual clock and checks which callbacks come back,
 * when and in what order. A test adjusts a copy of the default scenario, hands it to Make,
 * subscribes to the simulator's signals, requests loads or shows and then steps frames. Callbacks
 * arrive while the runtime steps, so an expectation placed right after a request still sees the
 * state before the answer. Recorder turns rewarded and interstitial callbacks into text, while
 * LoadMany runs a series of rewarded loads and returns their results. The usual wait for a load is
 * Run(2.1), or 126 frames, a little more than the longest latency the defaults are checked for.
 */
#include <cmath>
#include <set>

#include "VendorsFixture.h"
#include "vendors/mediation/MediationSimulator.h"

namespace {

using vendors::mediation::AdInfo;
using vendors::mediation::ErrorCode;
using vendors::mediation::ErrorInfo;
using vendors::mediation::MediationSimulator;
using vendors::mediation::Reward;
using vendors::sim::ShowOutcome;
using vendors_testing::Journal;
using vendors_testing::VendorsTest;

constexpr const char* kRv = "rv-unit";
constexpr const char* kIv = "iv-unit";

// Writes every rewarded and interstitial callback as "rv loaded", "iv hidden", ...
class Recorder {
  public:
    // The handlers capture this, so a Recorder has to stay at the address where it was built; a
    // moved or copied one would leave them writing to the old object.
    explicit Recorder(MediationSimulator& sdk) {
        auto& rv = sdk.rewarded;
        auto& iv = sdk.interstitial;
        // The unused parameters are generic because the handlers need just the ad or error
        // details, and those are kept for the rewarded signals and for a loaded interstitial.
        subs_.push_back(rv.loaded.Subscribe([this](auto&, const AdInfo& ad) {
            Add("rv loaded");
            last = ad;
        }));
        subs_.push_back(rv.loadFailed.Subscribe([this](auto&, const ErrorInfo& e) {
            Add("rv load failed");
            lastError = e;
        }));
        subs_.push_back(rv.displayed.Subscribe([this](auto&, auto&) { Add("rv displayed"); }));
        subs_.push_back(rv.displayFailed.Subscribe([this](auto&, const ErrorInfo& e, auto&) {
            Add("rv display failed");
            lastError = e;
        }));
        subs_.push_back(rv.revenuePaid.Subscribe([this](auto&, const AdInfo& ad) {
            Add("rv revenue");
            last = ad;
        }));
        subs_.push_back(
            rv.rewardReceived.Subscribe([this](auto&, const Reward&, auto&) { Add("rv reward"); }));
        subs_.push_back(rv.hidden.Subscribe([this](auto&, auto&) { Add("rv hidden"); }));
        subs_.push_back(iv.loaded.Subscribe([this](auto&, const AdInfo& ad) {
            Add("iv loaded");
            last = ad;
        }));
        // Unlike the rewarded handler, this one leaves lastError alone, so lastError always
        // describes a rewarded failure.
        subs_.push_back(iv.loadFailed.Subscribe([this](auto&, auto&) { Add("iv load failed"); }));
        subs_.push_back(iv.displayed.Subscribe([this](auto&, auto&) { Add("iv displayed"); }));
        subs_.push_back(
            iv.displayFailed.Subscribe([this](auto&, auto&, auto&) { Add("iv display failed"); }));
        // Interstitial revenue does not update last, so after a rewarded show last still holds the
        // rewarded payment.
        subs_.push_back(iv.revenuePaid.Subscribe([this](auto&, auto&) { Add("iv revenue"); }));
        subs_.push_back(iv.hidden.Subscribe([this](auto&, auto&) { Add("iv hidden"); }));
    }
    void Add(std::string what) { heard.push_back(std::move(what)); }
    // Returns what was heard so far and leaves the journal empty, so a test can check one phase at
    // a time without the earlier callbacks in the way.
    Journal Take() { return std::exchange(heard, {}); }

    Journal heard;
    // Overwritten by a load as well as by a rewarded payment, so its meaning depends on which
    // callback came last.
    AdInfo last;
    ErrorInfo lastError;

  private:
    // Declared last so that it is destroyed first: the handlers are unsubscribed before the
    // journal and the fields they write to go away.
    std::vector<host::Subscription> subs_;
};

class MediationSim : public VendorsTest {
  protected:
    // The fixed default seed keeps random fills, latencies and networks the same from run to run.
    // The simulator is built on the fixture's runtime, so Run and Frame are what move it forward.
    // The result is constructed directly in the caller's variable, so signals subscribed to there
    // belong to the final object.
    MediationSimulator Make(vendors::sim::MediationScenario scenario, uint64_t seed = 7) {
        return MediationSimulator(runtime, std::move(scenario), seed, false);
    }
    static vendors::sim::MediationScenario Defaults() { return Scenario().mediation; }
    Journal LoadMany(MediationSimulator& sdk, int count, std::vector<double>* latencies = nullptr);
};

// Certain fills and no random display failures leave timing as the one thing under test.
// Initialising, loading, showing a loaded unit and showing an unknown unit are each followed by a
// check that nothing has been heard before the next step.
TEST_F(MediationSim, NoCallbackArrivesInsideTheCallThatCausedIt) {
    auto s = Defaults();
    s.rewarded.fillRate = 1;
    s.rewarded.displayFailRate = 0;
    MediationSimulator sdk = Make(s);
    Recorder rec(sdk);
    int inits = 0;
    auto init = sdk.sdkInitialized.Subscribe([&](auto&) { ++inits; });
    sdk.InitializeSdk("key");
    EXPECT_EQ(inits, 0);
    sdk.LoadRewardedAd(kRv);
    EXPECT_TRUE(rec.heard.empty());
    Run(2.1);
    EXPECT_EQ(inits, 1);
    // Take also empties the journal, which the emptiness checks after the two show calls rely on.
    EXPECT_EQ(rec.Take(), Journal{"rv loaded"});
    sdk.ShowRewardedAd(kRv, "WinScreen");
    EXPECT_TRUE(rec.heard.empty());
    sdk.ShowRewardedAd("never-loaded", "WinScreen");
    EXPECT_TRUE(rec.heard.empty());
    Frame();
    EXPECT_FALSE(rec.heard.empty());
}

// The configuration is read before and after initialisation: the country arrives both as the
// callback's argument and through Configuration(), within the 30 frames of Run(0.5).
TEST_F(MediationSim, InitialisationReportsTheCountryCode) {
    auto s = Defaults();
    s.countryCode = "BR";
    MediationSimulator sdk = Make(s);
    std::string country;
    auto init = sdk.sdkInitialized.Subscribe([&](const auto& c) { country = c.countryCode; });
    EXPECT_EQ(sdk.Configuration().countryCode, "");
    sdk.InitializeSdk("key");
    Run(0.5);
    EXPECT_EQ(country, "BR");
    EXPECT_EQ(sdk.Configuration().countryCode, "BR");
    EXPECT_TRUE(sdk.IsInitialized());
}

// Loads one unit `count` times (each after the last one's answer) and
// writes what came back: network and revenue, or the failure.
Journal MediationSim::LoadMany(MediationSimulator& sdk, int count, std::vector<double>* latencies) {
    Journal outcomes;
    bool answered = false;
    auto a = sdk.rewarded.loaded.Subscribe([&](auto&, const AdInfo& ad) {
        outcomes.push_back(ad.networkName + " " + std::to_string(ad.revenue));
        answered = true;
    });
    auto b = sdk.rewarded.loadFailed.Subscribe([&](auto&, const ErrorInfo& e) {
        outcomes.push_back(std::string(vendors::mediation::ErrorCodeName(e.code)));
        answered = true;
    });
    for (int i = 0; i < count; ++i) {
        // Cleared before the request, since the flag still holds the previous load's answer and
        // would end the wait at once.
        answered = false;
        sdk.LoadRewardedAd(kRv);
        int frames = 0;
        // Gives up after 600 frames, ten simulated seconds, so a lost callback fails the test
        // instead of hanging it.
        while (!answered && frames < 60 * 10) {
            Frame();
            ++frames;
        }
        // Latency is counted in whole frames: an answer on the 90th frame is recorded as 1.5
        // seconds. A load that was never answered is recorded as 10 seconds.
        if (latencies)
            latencies->push_back(frames / 60.0);
        // A filled ad is shown away so the next load is a new one.
        if (sdk.IsRewardedAdReady(kRv)) {
            // The show's callbacks come on later frames, so three frames are stepped before the
            // next load begins.
            sdk.ShowRewardedAd(kRv, "p");
            for (int f = 0; f < 3; ++f)
                Frame();
        }
    }
    return outcomes;
}

// The three simulators share one clock and take their turns on it, so the second run starts later
// than the first. Equal journals therefore also show that the results do not depend on the start
// time.
TEST_F(MediationSim, TheSameSeedGivesTheSameFillsNetworksAndRevenue) {
    MediationSimulator one = Make(Defaults(), 42);
    MediationSimulator two = Make(Defaults(), 42);
    MediationSimulator other = Make(Defaults(), 43);
    const Journal a = LoadMany(one, 40);
    const Journal b = LoadMany(two, 40);
    const Journal c = LoadMany(other, 40);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// The seed is fixed, so the ranges do not make the test flaky; they leave room for the random
// sequence to change. Of 200 loads, 8 to 35 may fail, which is 4 to 17.5 percent.
TEST_F(MediationSim, DefaultsFillMostLoadsWithinHalfASecondToTwoSeconds) {
    MediationSimulator sdk = Make(Defaults(), 5);
    std::vector<double> latencies;
    const Journal outcomes = LoadMany(sdk, 200, &latencies);
    const auto failed = std::count_if(outcomes.begin(), outcomes.end(), [](const std::string& o) {
        return o == "NoFill" || o == "NetworkTimeout";
    });
    EXPECT_GE(failed, 8);  // about one in ten
    EXPECT_LE(failed, 35);
    // The last space separates name from revenue, because a name may contain a space itself:
    // "Unity Ads 0.005000" must give "Unity Ads". Comparing whole sets means that each network has
    // to win at least once and no other may appear.
    std::set<std::string> networks;
    for (const std::string& o : outcomes)
        if (o != "NoFill" && o != "NetworkTimeout")
            networks.insert(o.substr(0, o.rfind(' ')));
    EXPECT_EQ(networks, (std::set<std::string>{"AppLovin", "Mintegral", "Unity Ads"}));
    // Answers land on frame boundaries, so the upper bound allows two extra frames, up to 122 in
    // total. The lower bound of 30 frames needs just a rounding margin.
    for (const double l : latencies) {
        EXPECT_GE(l, 0.5 - 1e-9);
        EXPECT_LE(l, 2.0 + 2.0 / 60);
    }
}

// With a fill rate of 1 the scripted failures are the sole source of failed loads, so the eighth
// load has to fill.
TEST_F(MediationSim, SevenFailuresInARowThenAFill) {
    auto s = Defaults();
    s.rewarded.failFirst = 7;
    s.rewarded.fillRate = 1;
    MediationSimulator sdk = Make(s);
    const Journal outcomes = LoadMany(sdk, 8);
    ASSERT_EQ(outcomes.size(), 8u);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(outcomes[i] == "NoFill" || outcomes[i] == "NetworkTimeout") << outcomes[i];
    EXPECT_NE(outcomes[7], "NoFill");
    EXPECT_NE(outcomes[7], "NetworkTimeout");
}

// An eCPM is the price of a thousand impressions, so 12.0 pays 12.0 / 1000 = 0.012 for one ad. The
// indexes depend on the order of the networks in the default scenario.
TEST_F(MediationSim, FixedEcpmsPerNetwork) {
    auto s = Defaults();
    s.rewarded.fillRate = 1;
    s.networks[0].fixedEcpm = 12.0;  // AppLovin
    s.networks[1].fixedEcpm = 8.0;   // Mintegral
    s.networks[2].fixedEcpm = 5.0;   // Unity Ads
    MediationSimulator sdk = Make(s);
    const std::map<std::string, double> expected = {
        {"AppLovin", 0.012}, {"Mintegral", 0.008}, {"Unity Ads", 0.005}};
    for (const std::string& o : LoadMany(sdk, 20)) {
        const std::string network = o.substr(0, o.rfind(' '));
        ASSERT_TRUE(expected.contains(network)) << o;
        // The revenue went through std::to_string, which keeps six decimals. These amounts need
        // three, so the text "0.012000" reads back within the tolerance; a finer eCPM would be
        // rounded and miss it.
        EXPECT_NEAR(std::stod(o.substr(o.rfind(' ') + 1)), expected.at(network), 1e-9) << o;
    }
}

// One scripted outcome with the exact callbacks, in order, that it must cause for each of the two
// formats.
struct ShowCase {
    const char* name;
    ShowOutcome outcome;
    Journal rewarded;
    Journal interstitial;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ShowCase. Failure messages then print the case name.
void PrintTo(const ShowCase& c, std::ostream* out) {
    *out << c.name;
}

class MediationShows : public MediationSim, public ::testing::WithParamInterface<ShowCase> {};

// Both formats get the same one-entry script and are shown one after the other, so their callbacks
// cannot mix. InitializeSdk is not called here; the simulator answers loads and shows without it.
TEST_P(MediationShows, AShownAdEndsAsScripted) {
    const ShowCase& c = GetParam();
    auto s = Defaults();
    s.rewarded.fillRate = s.interstitial.fillRate = 1;
    s.rewarded.shows = s.interstitial.shows = {c.outcome};
    MediationSimulator sdk = Make(s);
    Recorder rec(sdk);
    sdk.LoadRewardedAd(kRv);
    sdk.LoadInterstitial(kIv);
    Run(2.1);
    // Drops the two loaded callbacks, whose order depends on their latencies.
    rec.Take();
    sdk.ShowRewardedAd(kRv, "WinScreen");
    // Six frames, enough for the whole show up to its hidden callback.
    Run(0.1);
    EXPECT_EQ(rec.Take(), c.rewarded);
    sdk.ShowInterstitial(kIv, "Next");
    Run(0.1);
    EXPECT_EQ(rec.Take(), c.interstitial);
    EXPECT_FALSE(sdk.IsRewardedAdReady(kRv));  // a show uses the loaded ad up
}

// An interstitial grants no reward, so completing it and closing it early give the same list. The
// last argument turns the case name into the test name's suffix, so names must be unique and use
// just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Outcomes, MediationShows,
                         ::testing::Values(ShowCase{"complete",
                                                    ShowOutcome::Complete,
                                                    {"rv displayed", "rv revenue", "rv reward",
                                                     "rv hidden"},
                                                    {"iv displayed", "iv revenue", "iv hidden"}},
                                           ShowCase{"closed_early",
                                                    ShowOutcome::ClosedEarly,
                                                    {"rv displayed", "rv revenue", "rv hidden"},
                                                    {"iv displayed", "iv revenue", "iv hidden"}},
                                           ShowCase{"display_failed",
                                                    ShowOutcome::DisplayFailed,
                                                    {"rv display failed"},
                                                    {"iv display failed"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// No load comes first, so the failure follows from the missing ad and not from the scenario's
// random display failures; the error code confirms that.
TEST_F(MediationSim, ShowingWhatIsNotLoadedFailsToDisplay) {
    MediationSimulator sdk = Make(Defaults());
    Recorder rec(sdk);
    sdk.ShowRewardedAd(kRv, "Lose");
    Frame();
    EXPECT_EQ(rec.Take(), Journal{"rv display failed"});
    EXPECT_EQ(rec.lastError.code, ErrorCode::FullscreenAdNotReady);
}

TEST_F(MediationSim, OnlyAnInterstitialLoaded) {
    auto s = Defaults();
    s.rewarded.fillRate = 0;
    s.interstitial.fillRate = 1;
    MediationSimulator sdk = Make(s);
    Recorder rec(sdk);
    sdk.LoadRewardedAd(kRv);
    sdk.LoadInterstitial(kIv);
    Run(2.1);
    EXPECT_FALSE(sdk.IsRewardedAdReady(kRv));
    EXPECT_TRUE(sdk.IsInterstitialReady(kIv));
    // The two answers have separate latencies and may come in either order, so they are sorted
    // before comparing.
    std::sort(rec.heard.begin(), rec.heard.end());
    EXPECT_EQ(rec.heard, (Journal{"iv loaded", "rv load failed"}));
}

TEST_F(MediationSim, TheRevenueCarriesThePlacementOfTheShow) {
    auto s = Defaults();
    s.rewarded.fillRate = 1;
    s.rewarded.shows = {ShowOutcome::Complete};
    MediationSimulator sdk = Make(s);
    Recorder rec(sdk);
    sdk.LoadRewardedAd(kRv);
    Run(2.1);
    sdk.ShowRewardedAd(kRv, "revive");
    Run(0.1);
    // The loaded callback was stored before the show, so finding the placement here proves that
    // the revenue callback has overwritten it.
    EXPECT_EQ(rec.last.placement, "revive");
    EXPECT_EQ(rec.last.adUnitIdentifier, kRv);
    EXPECT_EQ(rec.last.adFormat, "REWARDED");
    EXPECT_GT(rec.last.revenue, 0);
}

// Follows one banner through load, show, refresh and hide. Payment needs both a loaded ad and a
// visible banner, and it comes a frame after ShowBanner, not inside it.
TEST_F(MediationSim, AShownBannerPaysAtEveryRefreshUntilHidden) {
    auto s = Defaults();
    s.banner.fillRate = 1;
    s.banner.refreshSeconds = 30;
    MediationSimulator sdk = Make(s);
    Journal heard;
    std::vector<AdInfo> paid;
    auto a = sdk.banner.loaded.Subscribe([&](auto&, auto&) { heard.push_back("loaded"); });
    auto b = sdk.banner.revenuePaid.Subscribe([&](auto&, const AdInfo& ad) {
        heard.push_back("revenue");
        paid.push_back(ad);
    });
    sdk.CreateBanner("bv-unit", vendors::mediation::BannerPosition::BottomCenter);
    Run(2.1);
    EXPECT_EQ(heard, Journal{"loaded"});  // not shown yet: nothing paid
    sdk.ShowBanner("bv-unit");
    EXPECT_EQ(heard.size(), 1u);
    Frame();
    EXPECT_EQ(heard, (Journal{"loaded", "revenue"}));
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].adFormat, "BANNER");
    EXPECT_EQ(paid[0].adUnitIdentifier, "bv-unit");
    EXPECT_GT(paid[0].revenue, 0);
    // Covers the 30-second refresh plus 2.1 seconds for the new ad to load, and ends well before a
    // second refresh.
    Run(32.1);
    EXPECT_EQ(heard, (Journal{"loaded", "revenue", "loaded", "revenue"}));
    sdk.HideBanner("bv-unit");
    // More than two refresh periods, so a hidden banner that kept loading or paying would lengthen
    // the journal.
    Run(65);
    EXPECT_EQ(heard.size(), 4u);
}

// All handlers write to one journal, so the final comparison also fixes the order across the two
// formats. The click expands the MREC, and the 1.2 seconds that follow are long enough for it to
// collapse again.
TEST_F(MediationSim, AppOpenAndMRecReportTheirRevenue) {
    auto s = Defaults();
    s.appOpen.fillRate = s.mrec.fillRate = 1;
    MediationSimulator sdk = Make(s);
    Journal heard;
    auto a = sdk.appOpen.revenuePaid.Subscribe(
        [&](auto&, const AdInfo& ad) { heard.push_back("app-open revenue " + ad.adFormat); });
    auto b =
        sdk.appOpen.hidden.Subscribe([&](auto&, auto&) { heard.push_back("app-open hidden"); });
    auto c = sdk.mrec.revenuePaid.Subscribe(
        [&](auto&, const AdInfo& ad) { heard.push_back("mrec revenue " + ad.adFormat); });
    auto d = sdk.mrec.expanded.Subscribe([&](auto&, auto&) { heard.push_back("mrec expanded"); });
    auto e = sdk.mrec.collapsed.Subscribe([&](auto&, auto&) { heard.push_back("mrec collapsed"); });
    sdk.LoadAppOpenAd("ao-unit");
    sdk.CreateMRec("mr-unit", vendors::mediation::BannerPosition::BottomCenter);
    Run(2.1);
    sdk.ShowAppOpenAd("ao-unit", "start");
    sdk.ShowMRec("mr-unit");
    Run(0.1);
    sdk.ClickMRec("mr-unit");
    Run(1.2);
    EXPECT_EQ(heard, (Journal{"app-open revenue APPOPEN", "mrec revenue MREC", "app-open hidden",
                              "mrec expanded", "mrec collapsed"}));
}

// No frame is stepped: these settings take effect at once and can be read back without
// initialising.
TEST_F(MediationSim, OptionsUserIdAndDebugger) {
    MediationSimulator sdk = Make(Defaults());
    sdk.SetUserId("client-7");
    sdk.SetExtraParameter("disable_b2b_ad_unit_ids", "x");
    sdk.SetExtraParameter("disable_b2b_ad_unit_ids", "");
    sdk.ShowMediationDebugger();
    EXPECT_EQ(sdk.UserId(), "client-7");
    EXPECT_TRUE(sdk.ExtraParameters().empty());
    EXPECT_EQ(sdk.DebuggerShownCount(), 1);
}

}  // namespace

namespace {

// The script counts from the moment it is set, not from the simulator's first load: one load
// fills, the next three fail and the fourth fills again.
TEST_F(MediationSim, TestsCanScriptTheNextLoadsAndShowsMidRun) {
    auto s = Defaults();
    s.rewarded.fillRate = 1;
    s.rewarded.displayFailRate = 0;
    MediationSimulator sdk = Make(s);
    EXPECT_EQ(LoadMany(sdk, 1).size(), 1u);  // one fill (shown away) before the script
    sdk.FailNextLoads(MediationSimulator::Format::Rewarded, 3);
    const Journal outcomes = LoadMany(sdk, 4);
    ASSERT_EQ(outcomes.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(outcomes[i] == "NoFill" || outcomes[i] == "NetworkTimeout") << outcomes[i];
    EXPECT_NE(outcomes[3], "NoFill");

    // Created after LoadMany has finished, so the earlier loads and shows are not in its journal.
    Recorder rec(sdk);
    // Set before the load, yet it applies to the next show, here the one with placement "Lose".
    sdk.ScriptNextShows(MediationSimulator::Format::Rewarded, {ShowOutcome::ClosedEarly});
    sdk.LoadRewardedAd(kRv);
    Run(2.1);
    rec.Take();
    sdk.ShowRewardedAd(kRv, "Lose");
    Run(0.1);
    EXPECT_EQ(rec.Take(), (Journal{"rv displayed", "rv revenue", "rv hidden"}));
}

}  // namespace
