/*
 * Plays scripted ad scenarios through a KwaiSimulator and compares the callbacks a game would
 * hear, in order, with short texts. One Listener serves all the listener interfaces and appends to
 * a single journal, which shows order across them. A test initializes the simulator, requests an
 * ad, runs frames until the load has ended, and then plays it; callbacks come from later frames
 * and not from inside the calls. Separate tests cover how eCPM values are written as text.
 */
#include <memory>

#include "VendorsFixture.h"
#include "vendors/kwai/KwaiSimulator.h"
#include "vendors/sim/Decisions.h"

namespace {

using vendors::kwai::KwaiSimulator;
using vendors::sim::ShowOutcome;
using vendors_testing::Journal;
using vendors_testing::VendorsTest;

constexpr const char* kRewardUnit = "2563783913";
constexpr const char* kInterUnit = "1652712868";

// One object for every listener interface, writing what it hears.
class Listener : public vendors::kwai::InitResultListener,
                 public vendors::kwai::IRewardAdLoadListener,
                 public vendors::kwai::IRewardAdListener,
                 public vendors::kwai::IInterstitialAdLoadListener,
                 public vendors::kwai::IInterstitialAdListener {
  public:
    void OnSuccess() override { heard.push_back("init ok"); }
    void OnFail(int code, const std::string&) override {
        heard.push_back("init failed " + std::to_string(code));
    }
    void OnAdLoadStart(const std::string& id) override { heard.push_back("load start " + id); }
    void OnAdLoadSuccess(const std::string&, const std::string& ecpm) override {
        heard.push_back("loaded " + ecpm);
    }
    void OnAdLoadFailed(const std::string&, int code, const std::string&) override {
        heard.push_back("load failed " + std::to_string(code));
    }
    void OnRewardEarned() override { heard.push_back("reward"); }
    void OnAdShow() override { heard.push_back("show"); }
    void OnAdShowFailed(int code, const std::string&) override {
        heard.push_back("show failed " + std::to_string(code));
    }
    void OnAdClick() override { heard.push_back("click"); }
    void OnAdClose() override { heard.push_back("close"); }
    void OnAdPlayComplete() override { heard.push_back("complete"); }

    // Returns what was heard and leaves the journal empty, so the next check sees just the newer
    // callbacks.
    Journal Take() { return std::exchange(heard, {}); }
    Journal heard;
};

class KwaiSim : public VendorsTest {
  protected:
    // The fixed seed makes random draws repeat from run to run. Returning a temporary builds the
    // simulator directly in the caller's variable, without a move.
    KwaiSimulator Make(vendors::sim::KwaiScenario scenario, uint64_t seed = 3) {
        return KwaiSimulator(runtime, std::move(scenario), seed, false);
    }
    static vendors::sim::KwaiScenario Defaults() { return Scenario().kwai; }

    // Waits out the delayed answer and discards it, so tests start from an initialized simulator
    // and an empty journal.
    void Init(KwaiSimulator& sdk) {
        sdk.Init({}, "525418", "Zr8kPw3NvQ7tLhY", listener);
        Run(0.5);
        listener->Take();
    }
    void RequestReward(KwaiSimulator& sdk) {
        sdk.ReqRewardAd(kRewardUnit, listener, listener);
        // 2.1 seconds is long enough for a load to end, filled or failed; the tests rely on this
        // for their results.
        Run(2.1);
    }

    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(KwaiSim, InitFailsAsScriptedThenSucceeds) {
    auto s = Defaults();
    // A scripted failure is used up by each Init() call, so the third one succeeds on the same
    // simulator.
    s.initFailures = 2;
    KwaiSimulator sdk = Make(s);
    for (const char* expected : {"init failed 40001", "init failed 40001", "init ok"}) {
        sdk.Init({}, "525418", "Zr8kPw3NvQ7tLhY", listener);
        EXPECT_TRUE(listener->heard.empty());
        Run(0.5);
        EXPECT_EQ(listener->Take(), Journal{expected});
    }
    EXPECT_TRUE(sdk.IsInitialized());
}

TEST_F(KwaiSim, InitWithoutATokenFails) {
    KwaiSimulator sdk = Make(Defaults());
    sdk.Init({}, "525418", "", listener);
    Run(0.5);
    EXPECT_EQ(listener->Take(), Journal{"init failed 40002"});
    EXPECT_FALSE(sdk.IsInitialized());
}

TEST_F(KwaiSim, ARequestBeforeInitFails) {
    KwaiSimulator sdk = Make(Defaults());
    sdk.ReqRewardAd(kRewardUnit, listener, listener);
    Frame();
    // The failure comes alone, with no "load start" before it.
    EXPECT_EQ(listener->Take(), Journal{"load failed 40003"});
    EXPECT_FALSE(sdk.IsReadyForReward());
}

TEST_F(KwaiSim, ALoadStartsThenFillsWithTheScriptedEcpmTexts) {
    auto s = Defaults();
    s.rewarded.fillRate = 1;
    s.interstitial.fillRate = 1;
    // The second text is no number on purpose: the texts must reach the listener unchanged, and
    // parsing them is left to the game.
    s.ecpmTexts = {"1,234.5", "n/a"};
    KwaiSimulator sdk = Make(s);
    Init(sdk);
    sdk.ReqRewardAd(kRewardUnit, listener, listener);
    sdk.ReqInterstitialAd(kInterUnit, listener, listener);
    EXPECT_TRUE(listener->heard.empty());
    Frame();
    EXPECT_EQ(listener->Take(), (Journal{std::string("load start ") + kRewardUnit,
                                         std::string("load start ") + kInterUnit}));
    Run(2.1);
    Journal loaded = listener->Take();
    // The two loads may end in either order, so the texts are sorted before comparing. Which ad
    // gets which text is left open.
    std::sort(loaded.begin(), loaded.end());
    EXPECT_EQ(loaded, (Journal{"loaded 1,234.5", "loaded n/a"}));
    EXPECT_TRUE(sdk.IsReadyForReward());
    EXPECT_TRUE(sdk.IsReadyForInterstitial());
}

TEST_F(KwaiSim, NoFillReportsAFailure) {
    auto s = Defaults();
    s.rewarded.fillRate = 0;
    KwaiSimulator sdk = Make(s);
    Init(sdk);
    RequestReward(sdk);
    const Journal heard = listener->Take();
    ASSERT_EQ(heard.size(), 2u);
    // Entry 0 is the load start. The failure may carry either of two codes, and the test does not
    // depend on which.
    EXPECT_TRUE(heard[1] == "load failed 40004" || heard[1] == "load failed 40005") << heard[1];
    EXPECT_FALSE(sdk.IsReadyForReward());
}

struct KwaiShowCase {
    const char* name;
    ShowOutcome outcome;
    Journal rewarded;
    Journal interstitial;
};
// GoogleTest finds this overload by argument type and prints the case's name in failures instead
// of raw bytes.
void PrintTo(const KwaiShowCase& c, std::ostream* out) {
    *out << c.name;
}

class KwaiShows : public KwaiSim, public ::testing::WithParamInterface<KwaiShowCase> {};

TEST_P(KwaiShows, APlayedAdEndsAsScripted) {
    const KwaiShowCase& c = GetParam();
    auto s = Defaults();
    s.rewarded.fillRate = s.interstitial.fillRate = 1;
    // One scripted outcome for both kinds of ad, and a fill rate of 1, so neither chance nor a
    // missing ad can change the result.
    s.rewarded.shows = s.interstitial.shows = {c.outcome};
    KwaiSimulator sdk = Make(s);
    Init(sdk);
    sdk.ReqRewardAd(kRewardUnit, listener, listener);
    sdk.ReqInterstitialAd(kInterUnit, listener, listener);
    Run(2.1);
    // Drops the load callbacks, so the journals compared below hold only what the show produced.
    listener->Take();
    sdk.PlayRewardAd({});
    EXPECT_TRUE(listener->heard.empty());
    Run(0.1);
    EXPECT_EQ(listener->Take(), c.rewarded);
    sdk.PlayInterstitialAd({});
    Run(0.1);
    EXPECT_EQ(listener->Take(), c.interstitial);
    // A show uses up its ad, and this holds for a failed display too, since the check runs for all
    // three outcomes.
    EXPECT_FALSE(sdk.IsReadyForReward());
}

// The reward comes after completion and before the close, for rewarded ads only; closing early
// gives none. The case names become part of the test names, so they must be unique and use just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Outcomes, KwaiShows,
                         ::testing::Values(KwaiShowCase{"complete",
                                                        ShowOutcome::Complete,
                                                        {"show", "complete", "reward", "close"},
                                                        {"show", "complete", "close"}},
                                           KwaiShowCase{"closed_early",
                                                        ShowOutcome::ClosedEarly,
                                                        {"show", "close"},
                                                        {"show", "close"}},
                                           KwaiShowCase{"display_failed",
                                                        ShowOutcome::DisplayFailed,
                                                        {"show failed 50001"},
                                                        {"show failed 50001"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KwaiSim, PlayingWithNothingReadyDoesNothing) {
    KwaiSimulator sdk = Make(Defaults());
    Init(sdk);
    sdk.PlayRewardAd({});
    sdk.PlayInterstitialAd({});
    Run(1);
    EXPECT_TRUE(listener->heard.empty());
}

TEST_F(KwaiSim, ANewerRequestReplacesTheOneLoading) {
    auto s = Defaults();
    s.rewarded.fillRate = 1;
    KwaiSimulator sdk = Make(s);
    Init(sdk);
    auto first = std::make_shared<Listener>();
    sdk.ReqRewardAd(kRewardUnit, first, first);
    sdk.ReqRewardAd(kRewardUnit, listener, listener);
    Run(2.1);
    // The replaced request hears neither a success nor a failure, so a game must not wait for its
    // end.
    EXPECT_EQ(first->heard.size(), 1u);  // its start only
    ASSERT_EQ(listener->heard.size(), 2u);
    // rfind with position 0 matches at the start alone, which makes it a prefix test; the eCPM
    // after it is random here.
    EXPECT_EQ(listener->heard[1].rfind("loaded ", 0), 0u);
}

struct EcpmTextCase {
    double ecpm;
    const char* style;
    const char* text;
};
void PrintTo(const EcpmTextCase& c, std::ostream* out) {
    *out << c.ecpm << " " << c.style << " -> " << c.text;
}

class EcpmTexts : public ::testing::TestWithParam<EcpmTextCase> {};

TEST_P(EcpmTexts, AreWrittenInTheirStyle) {
    // The formatter needs a random source as an argument, but the plain and grouped styles must
    // give these exact texts.
    vendors::sim::Random random(1, "test");
    EXPECT_EQ(vendors::sim::FormatEcpmText(GetParam().ecpm, GetParam().style, random),
              GetParam().text);
}

// Both styles write two decimals. Grouping puts a comma before each three digits from the right,
// so 999.99 gets none and 1234567.25 gets two.
INSTANTIATE_TEST_SUITE_P(Styles, EcpmTexts,
                         ::testing::Values(EcpmTextCase{8.52, "plain", "8.52"},
                                           EcpmTextCase{1234.5, "plain", "1234.50"},
                                           EcpmTextCase{1234.5, "grouped", "1,234.50"},
                                           EcpmTextCase{1234567.25, "grouped", "1,234,567.25"},
                                           EcpmTextCase{999.99, "grouped", "999.99"}));

TEST(EcpmTextsMixed, AreMostlyPlainAndSometimesPaddedOrInExponentForm) {
    vendors::sim::Random random(9, "mixed");
    int plain = 0, padded = 0, exponent = 0;
    for (int i = 0; i < 400; ++i) {
        const std::string text = vendors::sim::FormatEcpmText(8.52, "mixed", random);
        if (text == "8.52")
            ++plain;
        else if (text == " 8.52 ")
            ++padded;
        else if (text.find('e') != std::string::npos)
            ++exponent;
        // stod skips the leading space and stops at the trailing one, so the padded form parses to
        // the same value.
        EXPECT_NEAR(std::stod(text), 8.52, 1e-9) << text;  // every form is the same number
    }
    // The bounds are loose shares of 400 draws: more than 250 plain, 10 padded and 5 with an
    // exponent. The fixed seed keeps the counts the same on repeated runs.
    EXPECT_GT(plain, 250);
    EXPECT_GT(padded, 10);
    EXPECT_GT(exponent, 5);
}

TEST_F(KwaiSim, FixedEcpmIsReportedAsItsText) {
    auto s = Defaults();
    s.rewarded.fillRate = 1;
    s.network.fixedEcpm = 7.5;
    s.ecpmFormat = "plain";
    KwaiSimulator sdk = Make(s);
    Init(sdk);
    RequestReward(sdk);
    // The last entry is the load result, after the start; 7.5 is padded to two decimals.
    EXPECT_EQ(listener->Take().back(), "loaded 7.50");
}

}  // namespace

namespace {

TEST_F(KwaiSim, TestsCanScriptTheNextLoadsAndShows) {
    auto s = Defaults();
    s.rewarded.fillRate = 1;
    s.rewarded.displayFailRate = 0;
    KwaiSimulator sdk = Make(s);
    Init(sdk);
    // The forced failures win over the fill rate of 1 and are used up one per request, so requests
    // one and two fail and the third fills.
    sdk.FailNextLoads(KwaiSimulator::Kind::Reward, 2);
    // The scripted show waits through the failed loads and applies to the first ad played, which
    // therefore closes without a reward.
    sdk.ScriptNextShows(KwaiSimulator::Kind::Reward, {ShowOutcome::ClosedEarly});
    for (int i = 0; i < 2; ++i) {
        RequestReward(sdk);
        EXPECT_EQ(listener->Take().back().rfind("load failed", 0), 0u);
    }
    RequestReward(sdk);
    EXPECT_TRUE(sdk.IsReadyForReward());
    listener->Take();
    sdk.PlayRewardAd({});
    Run(0.1);
    EXPECT_EQ(listener->Take(), (Journal{"show", "close"}));
}

}  // namespace
