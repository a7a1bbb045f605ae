/*
 * Opens the privacy and debug pages over the fixture's board and checks what a player and the rest
 * of the game would notice: texts, positions, stored preferences, published events and tracked
 * analytics. Taps and drags go in through the host UI, and the results are read from the page's
 * fields, preferences_, analytics_ or an EventCounter. Pages take up stored values when they open,
 * so tests that need other values store them first and open the page again. One group adds
 * simulated ad SDKs to see the banner stop paying, and the plain tests at the end of each half
 * check the layout and country rules without a page.
 */
#include <string>

#include "SettingsFixture.h"
#include "framework/core/EventNames.h"
#include "host/device/AppInfo.h"
#include "host/ui/RectTransform.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Text.h"
#include "screens/settings/SettingsRules.h"
#include "screens/settings/UIDebug.h"
#include "screens/settings/UIPrivacy.h"
#include "sdk/ads/AdController.h"
#include "sdk/ads/AdapterFactory.h"
#include "vendors/Simulators.h"
#include "vendors/kwai/KwaiSimulator.h"
#include "vendors/mediation/MediationSimulator.h"
#include "vendors/sim/AdScenario.h"

namespace settings_test {
namespace {

using Screens::Settings::UIDebug;
using Screens::Settings::UIPrivacy;
using Tessora::EventNames;
using Tessora::PlayerData;

// Counts the publishes of some events on the default dispatcher.
class EventCounter {
  public:
    // Each handler keeps its own string copy of the name, since a view may not outlive the
    // caller's text. It also captures this, so the counter has to stay where it was built while it
    // listens.
    explicit EventCounter(std::initializer_list<std::string_view> names) {
        for (std::string_view name : names)
            subs_.push_back(Tessora::Nectra::Listen(
                name, [this, key = std::string(name)](const Tessora::EventData&) {
                    order.push_back(key);
                }));
    }
    size_t Count(std::string_view name) const {
        return static_cast<size_t>(std::count(order.begin(), order.end(), name));
    }
    // Names in the order they were published, across all the events listened to. Tests compare it
    // whole to check the sequence, or clear it to start a new step.
    std::vector<std::string> order;

  private:
    // Declared after order and therefore destroyed before it, because the handlers write to order.
    std::vector<host::Subscription> subs_;
};

class PrivacyTest : public SettingsTest {};

TEST_F(PrivacyTest, OpeningShowsTheParameterTextAndTheNineParagraphsAndReportsIt) {
    // Eight keys for nine paragraphs: the first paragraph shows the SDK parameter, so paragraph i
    // takes keys[i - 1]. A new paragraph needs a new key here, or the loop below reads past the
    // array.
    const char* keys[] = {"PrivacyIntro",     "PrivacyDevice",   "PrivacyAds",
                          "PrivacyAnalytics", "PrivacyChildren", "PrivacySecurity",
                          "PrivacyChanges",   "PrivacyContact"};
    for (const char* key : keys)
        Tessora::Cfg::I18NManager::Set(key, std::string("text of ") + key);
    // Starts before the page opens, so that an error logged while its controls are being looked up
    // is counted.
    host::log::Capture capture;
    auto* page = Open<UIPrivacy>("UIPrivacy");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(capture.Count(host::log::Level::Error), 0u);
    ASSERT_NE(page->paragraphs[0], nullptr);
    EXPECT_EQ(page->paragraphs[0]->text, kPrivacyParameter);
    for (size_t i = 1; i < UIPrivacy::kParagraphCount; ++i) {
        ASSERT_NE(page->paragraphs[i], nullptr) << "p" << i + 1;
        EXPECT_EQ(page->paragraphs[i]->text, std::string("text of ") + keys[i - 1]) << "p" << i + 1;
    }
    EXPECT_EQ(page->rootNode->LocalPosition(), host::Vec3(0));  // slid in
    const auto opened = analytics_.Named("openui");
    // Exactly one, because the fixture clears the analytics events at the end of its SetUp() and
    // only this opening is left.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], (nlohmann::json{{"button_scene", "UIPrivacy"}}));
    EXPECT_TRUE(analytics_.Named("closeui").empty());
}

TEST_F(PrivacyTest, TheTextScrollsByDragAndByWheel) {
    // The fixture resets the text table, so the shipped texts are loaded to make the content
    // taller than the view; otherwise there would be nothing to scroll.
    LoadTexts();
    auto* page = Open<UIPrivacy>("UIPrivacy");
    ASSERT_NE(page, nullptr);
    host::ScrollRect* scroll = page->scrollView;
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->MaxOffset(), 0) << "the nine paragraphs are taller than the view";
    EXPECT_NEAR(scroll->ScrollOffset(), 0, 1e-3f);
    const host::Vec2 middle = CentreOf(&scroll->Node());
    // A finger drags the text up by 300 pixels, over a few frames.
    ui_.PointerDown({middle, 1, host::Vec3(0)});
    // Six moves of 50 pixels, one per frame, end at 300. Stepping between them spreads the drag
    // over time, which is what gives the release its speed.
    for (int i = 1; i <= 6; ++i) {
        ui_.PointerMove(middle + host::Vec2(0, 50.0f * i), 1);
        runtime_.Step(kFrame);
    }
    ui_.PointerUp({middle + host::Vec2(0, 300), 1, host::Vec3(0)});
    // Read before another frame runs, so this is the drag alone, without the flick that follows.
    // One canvas unit is one pixel on this screen, so 300 pixels are 300 units of offset.
    EXPECT_NEAR(scroll->ScrollOffset(), 300, 1);
    Run(2);  // the flick coasts to a stop
    const float dragged = scroll->ScrollOffset();
    EXPECT_GE(dragged, 300);
    // Two wheel steps towards the user show more of the text.
    EXPECT_TRUE(ui_.Scroll(middle, {0, -2}));
    // The offset is clamped at the end of the text. With a sensitivity of 40, for example, an
    // offset of 350 would become 430, or MaxOffset() if that is smaller.
    EXPECT_NEAR(scroll->ScrollOffset(),
                std::min(dragged + 2 * scroll->scrollSensitivity, scroll->MaxOffset()), 1e-3f);
    // And back to the top, where it stops.
    EXPECT_TRUE(ui_.Scroll(middle, {0, 100}));
    EXPECT_NEAR(scroll->ScrollOffset(), 0, 1e-3f);
}

TEST_F(PrivacyTest, TheCloseButtonSlidesThePageOutClosesItAndReportsIt) {
    auto* page = Open<UIPrivacy>("UIPrivacy");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(TapControl(page->Node(), "root_node/close_btn"));
    // Short enough to catch the page in mid-slide. At this point it must still count as open and
    // must not have reported its closing, since both wait for the slide to end.
    Run(0.1f);
    EXPECT_FALSE(page->IsClosed);
    EXPECT_LT(page->rootNode->LocalPosition().x, 0);  // on its way to the left
    EXPECT_TRUE(analytics_.Named("closeui").empty());
    Run(0.3f);
    EXPECT_TRUE(page->IsClosed);
    const auto closed = analytics_.Named("closeui");
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0], (nlohmann::json{{"button_scene", "UIPrivacy"}}));
    // Opened again, it starts at the top and in place.
    page = Open<UIPrivacy>("UIPrivacy");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->rootNode->LocalPosition(), host::Vec3(0));
    EXPECT_NEAR(page->scrollView->ScrollOffset(), 0, 1e-3f);
    // Two in total, as the events of the first opening were not cleared.
    EXPECT_EQ(analytics_.Named("openui").size(), 2u);
}

TEST_F(PrivacyTest, AMissingParameterStoreKeepsTheLayoutText) {
    // Takes away the parameters the fixture put in. The paths are then pointed at a folder that
    // does not exist, so that they cannot be read from the shipped resources instead. The page
    // template still loads, because the package root was set earlier.
    Tessora::Sdk::SdkParameter::SetForTests(std::nullopt);
    host::Paths::Configure(data_.Path(), data_.Path() / "no-resources");
    host::log::Capture capture;
    auto* page = Open<UIPrivacy>("UIPrivacy");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(capture.Contains(host::log::Level::Error, "reading the privacy parameter failed"));
    // The failed read is logged but does not stop the opening, which is reported as usual.
    EXPECT_EQ(analytics_.Named("openui").size(), 1u);
}

TEST_F(PrivacyTest, TheParagraphsAreStackedByTheLengthOfTheirTextsAndNeverOverlap) {
    Tessora::Cfg::I18NManager::Set("PrivacyIntro", std::string(100, 'a'));  // three lines
    Tessora::Cfg::I18NManager::Set("PrivacyDevice", std::string(10, 'b'));  // one line
    auto* page = Open<UIPrivacy>("UIPrivacy");
    ASSERT_NE(page, nullptr);
    const auto& m = UIPrivacy::kParagraphMetrics;
    auto* p1 = page->paragraphs[0]->Node().GetComponent<host::RectTransform>();
    auto* p2 = page->paragraphs[1]->Node().GetComponent<host::RectTransform>();
    auto* p3 = page->paragraphs[2]->Node().GetComponent<host::RectTransform>();
    // Paragraphs hang from the top of the content with y growing upwards, so their positions are
    // negative and the minus sign turns them into distances from the top.
    EXPECT_FLOAT_EQ(-p1->AnchoredPosition().y, m.padding);
    EXPECT_FLOAT_EQ(p2->sizeDelta.y, 3 * m.lineHeight);
    EXPECT_FLOAT_EQ(p3->sizeDelta.y, m.lineHeight);
    EXPECT_FLOAT_EQ(-p3->AnchoredPosition().y, -p2->AnchoredPosition().y + p2->sizeDelta.y + m.gap);
    float bottom = 0;
    // Walks down the stack with the lower edge of the paragraph before. Touching is allowed, since
    // an empty paragraph has no height and adds no gap.
    for (host::Text* text : page->paragraphs) {
        auto* rect = text->Node().GetComponent<host::RectTransform>();
        EXPECT_GE(-rect->AnchoredPosition().y, bottom) << text->Node().Name();
        bottom = -rect->AnchoredPosition().y + rect->sizeDelta.y;
    }
    EXPECT_FLOAT_EQ(page->scrollView->content->sizeDelta.y, bottom + m.padding);
}

// The privacy page over a banner of the simulated mediation SDK: the page
// hides it, so its refreshes stop paying.
class PrivacyBannerTest : public SettingsTest {
  protected:
    // The simulators must be installed and their pointers placed in services_ before the adapter
    // factory is built from it. Only then are the ads started.
    void SetUp() override {
        SettingsTest::SetUp();
        // Start-up and ad loading take 0.1 s each, so the one second run at the end of SetUp()
        // covers them. A fill rate of 1 makes each banner request succeed, which keeps the
        // payments predictable.
        const nlohmann::json scenario = {
            {"name", "banner"},
            {"mediation",
             {{"initSeconds", 0.1},
              {"networks", {{{"name", "AppLovin"}, {"fixedEcpm", 5}, {"latency", {0.1, 0.1}}}}},
              {"banner", {{"fillRate", 1}, {"refreshSeconds", 5}}}}},
            {"kwai", {{"initSeconds", 0.1}}},
            {"attribution", {{"delaySeconds", -1}}}};
        std::string error;
        const auto parsed = vendors::sim::ParseAdScenario(scenario, error);
        // A scenario that does not parse ends SetUp() here, with sims_ and ads_ still null;
        // TearDown() allows for that.
        ASSERT_EQ(error, "");
        sims_ = std::make_unique<vendors::Simulators>(
            vendors::InstallSimulators(runtime_, parsed, 7, data_.Path()));
        services_.mediation = sims_->mediation;
        services_.kwai = sims_->kwai;
        ads_ = Tessora::Ads::AdController::Create(runtime_,
                                                  Tessora::Ads::MakeAdapterFactory(services_));
        sdk_->StartAds();
        Run(1);
    }
    void TearDown() override {
        // The ad controller goes first and gets a frame to finish, because it works with the
        // simulators that are freed next. The runtime and the SDK manager are taken down last by
        // the base class.
        if (ads_)
            ads_->Node().Destroy();
        runtime_.Step(kFrame);
        sims_.reset();
        SettingsTest::TearDown();
    }
    size_t BannerPayments() const {
        size_t n = 0;
        // The comparison adds 0 or 1. An event without an ad format reads as an empty string and
        // is not counted.
        for (const auto& e : analytics_.Named("ad_revenue"))
            n += e.value("adFormat", "") == "BANNER";
        return n;
    }

    std::unique_ptr<vendors::Simulators> sims_;
    // Not owned here: the controller lives on a node of the runtime, and TearDown() destroys that
    // node.
    Tessora::Ads::AdController* ads_ = nullptr;
};

TEST_F(PrivacyBannerTest, OpeningThePageHidesTheBanner) {
    ads_->ShowBanner();
    // With a refresh every 5 s, twelve seconds hold the first show and refreshes at about 5 and 10
    // s. Asking for at least two payments leaves room for loading time.
    Run(12);
    const size_t shown = BannerPayments();
    ASSERT_GE(shown, 2u) << "the banner pays at its first show and at each refresh";
    ASSERT_NE(Open<UIPrivacy>("UIPrivacy"), nullptr);
    // Counted again after the page is open, since a refresh may still have paid while it was
    // loading. The next twelve seconds span at least two refresh periods, so a banner left showing
    // would raise the count.
    const size_t atOpen = BannerPayments();
    Run(12);
    EXPECT_EQ(BannerPayments(), atOpen);
}

TEST(ParagraphStackTest, EachParagraphTakesItsLinesAndEmptyOnesTakeNoRoom) {
    using Screens::Settings::StackParagraphs;
    const Screens::Settings::ParagraphMetrics m{10, 50, 20, 5};
    struct Case {
        std::vector<std::string> texts;
        std::vector<std::pair<float, float>> slots;  // top, height
        float content;
    };
    // In the first case "abc" takes one line at 5, and the next starts at 5 + 50 + 20 = 75. Its 25
    // characters need three lines, 150 high, so the content is 75 + 150 + 5 = 230. In the second
    // case the empty texts add neither height nor gap, so the last one sits at 55 and the content
    // is 60. No texts at all leave the two paddings, 10.
    for (const Case& c : {
             Case{{"abc", std::string(25, 'x')}, {{5, 50}, {75, 150}}, 230},
             Case{{"", "abc", ""}, {{5, 0}, {5, 50}, {55, 0}}, 60},
             Case{{}, {}, 10},
             // Thai counts its marks too: eleven code points, two lines.
             Case{{"ภาษาไทยง่าย"}, {{5, 100}}, 110},
         }) {
        const auto stack = StackParagraphs(c.texts, m);
        ASSERT_EQ(stack.slots.size(), c.slots.size());
        for (size_t i = 0; i < c.slots.size(); ++i) {
            EXPECT_FLOAT_EQ(stack.slots[i].top, c.slots[i].first) << i;
            EXPECT_FLOAT_EQ(stack.slots[i].height, c.slots[i].second) << i;
        }
        EXPECT_FLOAT_EQ(stack.contentHeight, c.content);
    }
    // These characters take one, two, three and four bytes in UTF-8, ten in all, so counting bytes
    // would give the wrong number of lines.
    EXPECT_EQ(Screens::Settings::CodePoints("añ€😀"), 4u);
}

class DebugTest : public SettingsTest {
  protected:
    // Opens the page with nothing stored yet, so both switches start off. A failure here keeps the
    // test body from running with a null page_.
    void SetUp() override {
        SettingsTest::SetUp();
        page_ = Open<UIDebug>("UIDebug");
        ASSERT_NE(page_, nullptr);
    }
    bool Tap(const std::string& path) { return TapControl(page_->Node(), path); }
    std::string TextOf(host::Text* text) { return text ? text->text : "<none>"; }

    UIDebug* page_ = nullptr;
};

TEST_F(DebugTest, EveryControlIsFoundAndTheVersionAndSwitchesAreShown) {
    host::log::Capture capture;
    EventCounter events{EventNames::EventOnSyncRenderWithRewardStatus, EventNames::OnEventAdUpdate,
                        EventNames::EventPopUIShow};
    // The page from SetUp() was opened before the listeners existed, so it is closed and opened
    // again. The events below then belong to this second opening alone.
    page_->Close();
    preferences_.SetInt(PlayerData::kRewardOpen, 1);
    page_ = Open<UIDebug>("UIDebug");
    ASSERT_NE(page_, nullptr);
    EXPECT_EQ(capture.Count(host::log::Level::Error), 0u);
    for (auto* button : page_->countryButtons)
        EXPECT_NE(button, nullptr);
    // The version given to the SDK services by the fixture, with the leading space that
    // VersionText() puts before it.
    EXPECT_EQ(TextOf(page_->versionText), " 1.4.2");
    EXPECT_EQ(TextOf(page_->rewardOnText), "on");
    EXPECT_EQ(TextOf(page_->applovinOnText), "off");
    EXPECT_EQ(events.order, (std::vector<std::string>{"EventOnSyncRenderWithRewardStatus",
                                                      "OnEventAdUpdate", "EventPopUIShow"}));
}

TEST_F(DebugTest, TheParameterLineCarriesTheIdentifiersWithTheirLabels) {
    page_->Close();
    // A stored 1 is shown as "True" in the line below.
    preferences_.SetInt(PlayerData::kIsShield, 1);
    preferences_.SetString(PlayerData::kGoogleAdid, "gaid-42");
    preferences_.SetString(PlayerData::kClientId, "cid-7");
    page_ = Open<UIDebug>("UIDebug");
    ASSERT_NE(page_, nullptr);
    // Reads the identifier kept in the test's data folder. The page has already been opened over
    // the same folder, so both see the same value although it differs from run to run.
    const std::string device = host::LoadOrCreateDeviceId(data_.Path());
    EXPECT_EQ(TextOf(page_->parameterText),
              "是不是审核人员:True  手机AnroidId:" + device + "  手机CID:cid-7  谷歌AdID:gaid-42");
}

TEST_F(DebugTest, ClosingTellsThePopupWatchers) {
    EventCounter events{EventNames::EventPopUIHide};
    ASSERT_TRUE(Tap("root_node/imgBg/close_btn"));
    // True right after the single frame of the tap: unlike the privacy page, this one closes
    // without an animation to wait for.
    EXPECT_TRUE(page_->IsClosed);
    EXPECT_EQ(events.Count(EventNames::EventPopUIHide), 1u);
}

TEST_F(DebugTest, AddMoneyGrantsTenThousandWithTheNoticeDeferredAndSwitchesTheDebugLogOn) {
    // Switched off first so that the tap can be seen to switch it on.
    sdk_->IsShowLog = false;
    preferences_.SetInt(PlayerData::kMoney, 250);
    EventCounter events{EventNames::EventMoneyUpdate, EventNames::EventShowKSTX};
    ASSERT_TRUE(Tap("root_node/imgBg/addMoney_btn"));
    EXPECT_TRUE(sdk_->IsShowLog);
    // 250 + 10000. The amount is stored at once, and only the events that announce it come later.
    EXPECT_EQ(PlayerData::GetMoney(), 10250);
    EXPECT_EQ(TextOf(page_->rewardOnText), "on");
    EXPECT_TRUE(events.order.empty());
    // The two checks bracket the delay: nothing after about 0.3 s, both events after about 0.6 s.
    // A change of the delay in the page has to stay between these, or the times here must follow.
    Run(0.3f);
    EXPECT_TRUE(events.order.empty());
    Run(0.3f);
    EXPECT_EQ(events.order, (std::vector<std::string>{"EventMoneyUpdate", "EventShowKSTX"}));
}

TEST_F(DebugTest, AddBingoCountsFiveMoreAds) {
    preferences_.SetInt(PlayerData::kTxAdAmount, 7);
    ASSERT_TRUE(Tap("root_node/imgBg/addBingo_btn"));
    EXPECT_EQ(preferences_.GetInt(PlayerData::kTxAdAmount, 0), 12);
    // The second tap adds to the stored value, 12 + 5 = 17, so the count is not taken from a copy
    // made when the page opened.
    ASSERT_TRUE(Tap("root_node/imgBg/addBingo_btn"));
    EXPECT_EQ(preferences_.GetInt(PlayerData::kTxAdAmount, 0), 17);
}

TEST_F(DebugTest, TheRewardAndAppLovinSwitchesFlipTheirStoredFlags) {
    EventCounter events{EventNames::EventMoneyUpdate, EventNames::EventOnSyncRenderWithRewardStatus,
                        EventNames::OnEventAdUpdate};
    ASSERT_TRUE(Tap("root_node/imgBg/panReward/reward_btn"));
    EXPECT_EQ(preferences_.GetInt(PlayerData::kRewardOpen, 0), 1);
    EXPECT_EQ(TextOf(page_->rewardOnText), "on");
    // The reward switch also announces the money, and does so first. The other switch below
    // publishes only the last two events.
    EXPECT_EQ(events.order,
              (std::vector<std::string>{"EventMoneyUpdate", "EventOnSyncRenderWithRewardStatus",
                                        "OnEventAdUpdate"}));
    // Forgets the first switch's events, so that the next comparison sees the second switch alone.
    events.order.clear();
    ASSERT_TRUE(Tap("root_node/imgBg/applovin_btn"));
    EXPECT_EQ(preferences_.GetInt(PlayerData::kNewTxUi, 0), 1);
    EXPECT_EQ(TextOf(page_->applovinOnText), "on");
    EXPECT_EQ(events.order,
              (std::vector<std::string>{"EventOnSyncRenderWithRewardStatus", "OnEventAdUpdate"}));
    // And back.
    ASSERT_TRUE(Tap("root_node/imgBg/panReward/reward_btn"));
    ASSERT_TRUE(Tap("root_node/imgBg/applovin_btn"));
    // The default of -1 tells a stored 0 from a key that was never written, so this proves that
    // switching off is saved.
    EXPECT_EQ(preferences_.GetInt(PlayerData::kRewardOpen, -1), 0);
    EXPECT_EQ(preferences_.GetInt(PlayerData::kNewTxUi, -1), 0);
    EXPECT_EQ(TextOf(page_->rewardOnText), "off");
    EXPECT_EQ(TextOf(page_->applovinOnText), "off");
}

TEST_F(DebugTest, EachCountryButtonStoresItsCodeAndSwitchesTheLanguage) {
    using Tessora::Cfg::I18NManager;
    for (const auto& country : Screens::Settings::kCountryButtons) {
        SCOPED_TRACE(std::string(country.code));
        // Tapped one after another on the same open page, so each country also has to replace the
        // one before it.
        ASSERT_TRUE(Tap("root_node/imgBg/Countries/" + std::string(country.button)));
        Run(0.1f);
        EXPECT_EQ(PlayerData::GetCountry().value_or(""), country.code);
        EXPECT_EQ(Tessora::Cfg::LanguageTypeName(I18NManager::Current()), country.code);
    }
}

TEST_F(DebugTest, TheSameCountryTwiceAppliesTheLanguageOnce) {
    host::log::Capture capture;
    EventCounter events{Tessora::Cfg::I18NManager::EventOnUpdateCfg,
                        Tessora::Cfg::I18NManager::EventOnUpdateLanguage};
    ASSERT_TRUE(Tap("root_node/imgBg/Countries/areaBr_btn"));
    Run(0.1f);
    ASSERT_TRUE(Tap("root_node/imgBg/Countries/areaBr_btn"));
    Run(0.1f);
    // Still one after two taps: the second finds the language already set and publishes neither
    // event.
    EXPECT_EQ(events.Count(Tessora::Cfg::I18NManager::EventOnUpdateCfg), 1u);
    EXPECT_EQ(events.Count(Tessora::Cfg::I18NManager::EventOnUpdateLanguage), 1u);
    // Adds 0 or 1 per captured line. The single match comes from the second tap, which shows that
    // the tap arrived and was turned away and not simply lost.
    size_t same = 0;
    for (const auto& line : capture.Lines())
        same += line.text.find("==same language===") != std::string::npos;
    EXPECT_EQ(same, 1u);
    // Another country goes through again.
    ASSERT_TRUE(Tap("root_node/imgBg/Countries/areaUs_btn"));
    Run(0.1f);
    EXPECT_EQ(events.Count(Tessora::Cfg::I18NManager::EventOnUpdateCfg), 2u);
}

TEST(DebugRulesTest, TheCountryButtonsStoreTheirCodesInTheButtonsOrder) {
    using Screens::Settings::kCountryButtons;
    // A separate copy of the codes in button order, so that reordering the rules table or changing
    // a code in it fails here.
    const char* codes[] = {"US", "BR", "IN", "ID", "MX", "RU", "PH",
                           "PK", "TH", "NG", "VN", "EG", "BD", "MY"};
    // Has to stop the test on a mismatch, because the loop below indexes codes by the size of the
    // other array.
    ASSERT_EQ(std::size(codes), kCountryButtons.size());
    for (size_t i = 0; i < kCountryButtons.size(); ++i)
        EXPECT_EQ(kCountryButtons[i].code, codes[i]) << kCountryButtons[i].button;
    EXPECT_EQ(kCountryButtons[0].button, "areaUs_btn");
    // The last of the fourteen. Button names do not share one pattern, so they cannot be derived
    // from the codes and are kept in the table.
    EXPECT_EQ(kCountryButtons[13].button, "my_btn");
    EXPECT_EQ(Screens::Settings::OnOffText(true), "on");
    EXPECT_EQ(Screens::Settings::OnOffText(false), "off");
    EXPECT_EQ(Screens::Settings::VersionText("2.0"), " 2.0");
}

}  // namespace
}  // namespace settings_test
