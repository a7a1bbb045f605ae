/*
 * Tests the first-award page and the cash-out card component, and that the money components can be
 * built by name. The page tests run on the shared money fixture, where a recording analytics
 * object and two event counters watch the page open and close while frames are stepped by hand.
 * The card tests need less: a bare runtime and a small JSON template, with checks on which
 * controls the component picks up and what it does to them. The timed checks follow from the
 * frames run so far, so the order and length of the Run calls matter.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "MoneyFixture.h"
#include "common/ComponentNames.h"
#include "framework/widgets/Button.h"
#include "host/core/Log.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "puzzle/data/Random.h"
#include "screens/money/ButtonTixian.h"
#include "screens/money/CurrencyFormat.h"
#include "screens/money/UIFirstAward.h"
#include "sdk/tracking/SdkManager.h"
#include "sdk/tracking/SdkServices.h"
#include "vendors/analytics/Analytics.h"

namespace {

using moneytest::kFrame;
using Screens::Money::ButtonTixian;
using Screens::Money::UIFirstAward;
using Tessora::EventNames;
using Tessora::Nectra;
using Tessora::PlayerData;

// The analytics SDK as a list of the events it was given.
class RecordingAnalytics : public vendors::analytics::Analytics {
  public:
    struct Event {
        std::string name;
        nlohmann::json properties;
    };
    std::vector<Event> events;

    void Start(const vendors::analytics::StartConfig&) override { started_ = true; }
    bool IsStarted() const override { return started_; }
    void Track(const std::string& eventName, const nlohmann::json& properties) override {
        events.push_back({eventName, properties});
    }
    // These setters drop what they get, so a recorded event holds just the properties handed to
    // Track. Reports relies on that when it compares the whole object.
    void UserSet(const nlohmann::json&) override {}
    void UserSetOnce(const nlohmann::json&) override {}
    void SetSuperProperties(const nlohmann::json&) override {}
    void SetDynamicSuperProperties(vendors::analytics::SuperPropertyProvider) override {}
    std::string DistinctId() const override { return "visitor"; }
    std::string DeviceId() const override { return "device"; }
    void Login(const std::string&) override {}
    void EnableAutoTrack() override {}
    void Flush() override {}

    // Returns copies in the order the events came, so the result stays valid after events is
    // cleared. A name that was not tracked gives an empty list.
    std::vector<nlohmann::json> Named(const std::string& name) const {
        std::vector<nlohmann::json> found;
        for (const Event& e : events)
            if (e.name == name)
                found.push_back(e.properties);
        return found;
    }

  private:
    bool started_ = false;
};

// The base TearDown destroys the runtime while this object still exists, so analytics_ and the
// counters outlive whatever may report to them during shutdown.
class FirstAwardTest : public moneytest::MoneyScreenTest {
  protected:
    void SetUp() override {
        MoneyScreenTest::SetUp();
        services_.analytics = &analytics_;
        sdk_ = Tessora::Sdk::SdkManager::Create(*runtime_, services_);
        sdk_->StartSdks();
        // Starting the SDKs may track events of its own; dropping them lets each test count from
        // zero.
        analytics_.events.clear();
        // The Mexican rate is 1, so the digits shown are the amount itself: 15750 reads as 15,750.
        // The base TearDown resets the language.
        Tessora::Cfg::I18NManager::SetCurrent(Tessora::Cfg::LanguageType::MX);
        shows_ = Count(EventNames::EventPopUIShow, shown_);
        hides_ = Count(EventNames::EventPopUIHide, hidden_);
    }

    UIFirstAward* OpenAward() {
        return Open<UIFirstAward>("UIFirstAward", {host::Vec2(0.5f, 0.5f)});
    }

    // Counts the events of this name, and fails the test if one carries anything but the page's
    // name as button_scene. An extra property fails too, since whole objects are compared.
    size_t Reports(const std::string& name) const {
        size_t n = 0;
        for (const auto& properties : analytics_.Named(name)) {
            EXPECT_EQ(properties, (nlohmann::json{{"button_scene", "UIFirstAward"}})) << name;
            ++n;
        }
        return n;
    }

    RecordingAnalytics analytics_;
    Tessora::Sdk::SdkServices services_;
    Tessora::Sdk::SdkManager* sdk_ = nullptr;
    // Declared before the subscriptions, whose callbacks hold references to these ints, so that
    // the subscriptions are destroyed first.
    int shown_ = 0, hidden_ = 0;
    host::Subscription shows_, hides_;
};

TEST_F(FirstAwardTest, TheBoxPopsUpClosedWithACashAmountAndThenItsButtons) {
    host::log::Capture capture;
    // Opening may step some frames while it waits, so the pop can already have begun. The scale
    // check below therefore asks for less than 0.5 and not for an exact start value.
    UIFirstAward* page = OpenAward();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(capture.Count(host::log::Level::Error), 0u);
    ASSERT_NE(page->Root(), nullptr);
    ASSERT_NE(page->FlyPosition(), nullptr);
    EXPECT_TRUE(page->ClosedBox()->ActiveInHierarchy());
    EXPECT_FALSE(page->OpenBox()->ActiveSelf());
    EXPECT_GE(page->Amount(), 15500);
    EXPECT_LE(page->Amount(), 15999);
    EXPECT_EQ(page->CashText()->text,
              Screens::Money::CurrencyFormat::Format(page->Amount(), false));
    EXPECT_EQ(page->CashText()->text.size(), 6u);  // "15,xyz" at the Mexican rate
    EXPECT_EQ(Reports("openui"), 1u);
    EXPECT_EQ(Reports("closeui"), 0u);
    EXPECT_EQ(shown_, 1);
    EXPECT_EQ(hidden_, 0);
    // The pop: the buttons wait for it to end.
    EXPECT_LT(page->Root()->LocalScale().x, 0.5f);
    EXPECT_FALSE(page->FreeButton()->Node().ActiveSelf());
    EXPECT_FALSE(page->CloseButton()->Node().ActiveSelf());
    // After about 30 frames the buttons are still off; another 0.15 s must bring them on. So they
    // appear somewhere between 0.5 and 0.65 s after the opening.
    Run(0.5f);
    EXPECT_FALSE(page->FreeButton()->Node().ActiveSelf());
    Run(0.15f);
    EXPECT_FLOAT_EQ(page->Root()->LocalScale().x, 1);
    EXPECT_TRUE(page->FreeButton()->Node().ActiveInHierarchy());
    EXPECT_TRUE(page->CloseButton()->Node().ActiveInHierarchy());
    EXPECT_EQ(shown_, 1);
}

TEST_F(FirstAwardTest, EitherButtonPopsTheBoxAwayAfterAPauseAndCreditsNothing) {
    // The page closed in the first pass is opened again in the second, so the money, the counters
    // and the events are set afresh each time.
    for (const bool free : {true, false}) {
        SCOPED_TRACE(free ? "free" : "close");
        PlayerData::SetMoney(700);
        shown_ = hidden_ = 0;
        analytics_.events.clear();
        UIFirstAward* page = OpenAward();
        ASSERT_NE(page, nullptr);
        // Long enough for the pop to end, as the buttons are inactive until then.
        Run(0.7f);
        Tessora::UI::Button* button = free ? page->FreeButton() : page->CloseButton();
        const host::Vec2 at = ScreenCentre(button->Node());
        // Makes sure nothing lies over the button, so that the taps really reach it.
        ASSERT_EQ(uiSystem_->Raycast(at)->target, &button->Node());
        Tap(at);
        Tap(at);  // a second press changes nothing
        // Counted from the taps, the box is still at full size after 0.55 s, on its way out at
        // 0.75 s and closed by 1.05 s.
        Run(0.55f);
        EXPECT_FALSE(page->IsClosed);
        EXPECT_FLOAT_EQ(page->Root()->LocalScale().x, 1);
        Run(0.2f);  // popping out: it swells a little before it shrinks
        EXPECT_NE(page->Root()->LocalScale().x, 1);
        EXPECT_FALSE(page->IsClosed);
        Run(0.3f);
        EXPECT_TRUE(page->IsClosed);
        EXPECT_NEAR(page->Root()->LocalScale().x, 0, 1e-4f);
        EXPECT_FALSE(page->Node().ActiveSelf());
        EXPECT_EQ(hidden_, 1);
        EXPECT_EQ(Reports("closeui"), 1u);
        // An award is at least 15500, so a credit would stand out against the 700 set above.
        EXPECT_EQ(PlayerData::GetMoney(), 700);
        // One more second shows that the second tap did not leave another close waiting.
        Run(1);
        EXPECT_EQ(hidden_, 1);
    }
}

TEST_F(FirstAwardTest, ReopeningDrawsANewAmountInRangeEachTime) {
    std::set<int32_t> amounts;
    for (int i = 0; i < 40; ++i) {
        UIFirstAward* page = OpenAward();
        ASSERT_NE(page, nullptr);
        EXPECT_GE(page->Amount(), 15500);
        EXPECT_LE(page->Amount(), 15999);
        amounts.insert(page->Amount());
        // Close() goes past the buttons and their pause, so a single frame between two openings is
        // enough.
        page->Close();
        runtime_->Step(kFrame);
    }
    // 40 even draws from the 500 possible amounts give 38 or 39 different ones on average. More
    // than 20 leaves room for chance repeats, while an amount that stayed the same would fail.
    EXPECT_GT(amounts.size(), 20u);
    EXPECT_EQ(Reports("openui"), 40u);
    EXPECT_EQ(Reports("closeui"), 40u);
    EXPECT_EQ(shown_, 40);
    EXPECT_EQ(hidden_, 40);
}

TEST_F(FirstAwardTest, ASeededRunShowsTheSameAmounts) {
    // Seeds first and then removes the old page, so that the next opening makes a new page from
    // this seed. If the page of an earlier call were kept, it would go on with its own sequence
    // and the two runs with seed 11 could differ.
    auto amountsOf = [this](uint64_t seed) {
        GamePlay::Random::SeedAll(seed);
        // A fresh page seeds itself when it is made.
        if (auto* old = Tessora::Page::PageManager::Instance()->GetPage("UIFirstAward")) {
            old->Close();
            old->Node().Destroy();
            runtime_->Step(kFrame);
        }
        std::vector<int32_t> amounts;
        for (int i = 0; i < 3; ++i) {
            UIFirstAward* page = OpenAward();
            // A page that fails to open counts as 0. If none opened, both lists would be zeros and
            // the last check, which wants a difference, would fail.
            amounts.push_back(page ? page->Amount() : 0);
            if (page)
                page->Close();
        }
        return amounts;
    };
    const auto first = amountsOf(11);
    EXPECT_EQ(amountsOf(11), first);
    EXPECT_NE(amountsOf(12), first);
}

TEST(CashOutComponentNames, TheMoneyPiecesAreBuiltByTheirNames) {
    host::Runtime runtime;
    host::ComponentRegistry registry;
    Screens::RegisterComponents(registry);
    testing_support::ExpectEveryComponentBuiltByItsName(
        registry, {"UiMoneyBar", "UIFirstAward", "ButtonTixian"});
}

// A screen object with a cash-out card, as a page would carry it.
const char* kCardTemplate = R"({
  "name": "Screen",
  "components": [{"type": "RectTransform"}],
  "children": [{
    "name": "Card_btn",
    "components": [{"type": "RectTransform"}, {"type": "Button"}],
    "children": [{
      "name": "ImageAdsPanel_tr",
      "components": [{"type": "RectTransform"}],
      "children": [
        {"name": "ImageProgressfg_img",
         "components": [{"type": "RectTransform"}, {"type": "Image", "imageType": "Filled"}]},
        {"name": "TextTixianJindu_txt", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        {"name": "Ad_btn", "components": [{"type": "RectTransform"}, {"type": "Button"}]}
      ]
    }]
  }]
})";

class ButtonTixianTest : public ::testing::Test {
  protected:
    // The JSON names its components by type, so the host, framework and screen types are
    // registered before the template is instantiated.
    host::Node* Build(const char* json) {
        auto& templates = runtime_.Templates();
        host::RegisterHostComponents(templates.Registry());
        Tessora::RegisterFrameworkComponents(templates.Registry());
        Screens::RegisterComponents(templates.Registry());
        return templates.Instantiate(
            templates.FromJson("Templates/Screen", nlohmann::json::parse(json)));
    }
    host::Runtime runtime_;
};

TEST_F(ButtonTixianTest, GetOrAddBindsTheCardOnceClearsItsClicksAndHidesIt) {
    host::Node* screen = Build(kCardTemplate);
    ASSERT_NE(screen, nullptr);
    auto* card = screen->Find("Card_btn")->GetComponent<Tessora::UI::Button>();
    auto* ad =
        screen->Find("Card_btn/ImageAdsPanel_tr/Ad_btn")->GetComponent<Tessora::UI::Button>();
    int clicks = 0;
    // Handlers are set beforehand, so the empty pointerClick lists below prove that binding
    // removed them.
    card->SetClickAction([&] { ++clicks; });
    ad->SetClickAction([&] { ++clicks; });
    host::log::Capture capture;
    ButtonTixian* tixian = ButtonTixian::GetOrAdd(*screen);
    ASSERT_NE(tixian, nullptr);
    EXPECT_EQ(capture.Count(host::log::Level::Error), 0u);
    EXPECT_EQ(tixian->CardButton(), card);
    EXPECT_EQ(tixian->AdButton(), ad);
    EXPECT_EQ(tixian->AdsPanel(), screen->Find("Card_btn/ImageAdsPanel_tr"));
    EXPECT_EQ(
        tixian->ProgressFill(),
        screen->Find("Card_btn/ImageAdsPanel_tr/ImageProgressfg_img")->GetComponent<host::Image>());
    EXPECT_EQ(
        tixian->ProgressText(),
        screen->Find("Card_btn/ImageAdsPanel_tr/TextTixianJindu_txt")->GetComponent<host::Text>());
    EXPECT_TRUE(card->pointerClick.empty());
    EXPECT_TRUE(ad->pointerClick.empty());
    EXPECT_FALSE(card->Node().ActiveSelf());
    // The same card the next time; nothing is bound twice.
    card->Node().SetActive(true);
    // Binding hides the card, and the card was switched on by hand just before. That it stays on
    // shows the second call did not bind again.
    EXPECT_EQ(ButtonTixian::GetOrAdd(*screen), tixian);
    EXPECT_TRUE(card->Node().ActiveSelf());
    size_t cards = 0;
    // Each ButtonTixian on the node adds 1, so a second one would be seen here even if GetOrAdd
    // kept returning the first.
    for (const auto& component : screen->Components())
        cards += dynamic_cast<ButtonTixian*>(component.get()) != nullptr;
    EXPECT_EQ(cards, 1u);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTixianTest, ACardMadeByATemplateBindsWhenItWakes) {
    std::string json = kCardTemplate;
    // The text searched for is 27 characters long, its closing comma included. Its first match is
    // the component list of the root, so ButtonTixian lands on Screen and not on a child.
    json.replace(json.find(R"({"type": "RectTransform"}],)"), 27,
                 R"({"type": "RectTransform"}, {"type": "ButtonTixian"}],)");
    host::Node* screen = Build(json.c_str());
    ASSERT_NE(screen, nullptr);
    runtime_.Step(kFrame);
    auto* tixian = screen->GetComponent<ButtonTixian>();
    ASSERT_NE(tixian, nullptr);
    // GetOrAdd has not been called yet, so the component did the binding itself. The call at the
    // end must find this one and not add another.
    EXPECT_NE(tixian->CardButton(), nullptr);
    EXPECT_FALSE(screen->Find("Card_btn")->ActiveSelf());
    EXPECT_EQ(ButtonTixian::GetOrAdd(*screen), tixian);
}

TEST_F(ButtonTixianTest, AScreenWithoutACardSaysWhatIsMissingAndGoesOn) {
    host::Node* screen = runtime_.CreateNode("Bare");
    host::log::Capture capture;
    // Missing controls do not stop GetOrAdd: it still returns a component, with null for each
    // control checked here, and logs the path where it looked.
    ButtonTixian* tixian = ButtonTixian::GetOrAdd(*screen);
    ASSERT_NE(tixian, nullptr);
    EXPECT_EQ(tixian->CardButton(), nullptr);
    EXPECT_EQ(tixian->AdButton(), nullptr);
    EXPECT_TRUE(capture.Contains(host::log::Level::Error,
                                 "ButtonTixian on 'Bare': no control at 'Card_btn'"));
    EXPECT_TRUE(capture.Contains(host::log::Level::Error,
                                 "no control at 'Card_btn/ImageAdsPanel_tr/Ad_btn'"));
    // The component stays on the node without its controls, so a frame must pass without its
    // needing them.
    runtime_.Step(kFrame);
}

}  // namespace
