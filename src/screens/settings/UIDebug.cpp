/*
 * Looks up the page's controls by path once in OnInit, gives each button it found a click handler,
 * and on every opening activates the controls and fills in the texts. The handlers change state
 * held by PlayerData and SdkManager; the page's own members are just control pointers. Other
 * screens hear of a change through Nectra events, and AdController works with the same log flag
 * and ad counter that two of the handlers change.
 */
#include "screens/settings/UIDebug.h"

#include "config/I18NManager.h"
#include "framework/core/EventNames.h"
#include "framework/core/Nectra.h"
#include "framework/data/PlayerData.h"
#include "framework/widgets/Button.h"
#include "host/core/Node.h"
#include "host/device/AppInfo.h"
#include "host/device/Paths.h"
#include "host/ui/Text.h"
#include "screens/components/PageControls.h"
#include "sdk/tracking/SdkManager.h"
#include "sdk/tracking/SdkServices.h"

namespace Screens::Settings {

using Tessora::EventNames;
using Tessora::PlayerData;

namespace {

constexpr std::string_view kCountriesPath = "root_node/imgBg/Countries/";

// A null control is skipped, so callers can pass a lookup result without checking it.
void SetText(host::Text* text, std::string_view value) {
    if (text)
        text->text = std::string(value);
}

// Gives an empty string while there is no SdkManager or it has no services yet, so VersionText
// always gets a string.
std::string ApplicationVersion() {
    const auto* sdk = Tessora::Sdk::SdkManager::Instance();
    return sdk && sdk->Services() ? sdk->Services()->appVersion : std::string();
}

// OnEventAdUpdate is also what AdController::CountAd publishes after counting an ad, so its
// listeners react here as they do to a counted ad.
void PublishRewardStatus() {
    Tessora::Nectra::Publish(EventNames::EventOnSyncRenderWithRewardStatus);
    Tessora::Nectra::Publish(EventNames::OnEventAdUpdate);
}

// The handler receives the page as UIDebug, and the cast relies on every caller passing a UIDebug
// as the page. A button that was not found is left without an action.
template <class Handler>
void Bind(Tessora::UI::Button* button, Tessora::Page::PageBase* page, Handler handler) {
    if (!button)
        return;
    // The click action is stored in the button and may run after the page is gone, so it holds a
    // weak reference and checks it on each click instead of capturing the raw pointer.
    host::Weak<Tessora::Page::PageBase> self(page);
    button->SetClickAction([self, handler] {
        if (self.IsLive())
            handler(static_cast<UIDebug*>(self.Get()));
    });
}

}  // namespace

void UIDebug::OnInit() {
    PageBase::OnInit();
    FindControls();
    // Has to follow FindControls: Bind skips null buttons, so binding first would leave every
    // button dead without an error.
    BindButtons();
}

void UIDebug::FindControls() {
    host::Node& page = Node();
    rootNode = FindControlNode(page, kTypeName, "root_node");
    titleText = FindControl<host::Text>(page, kTypeName, "root_node/imgBg/title_txt");
    closeButton = FindControl<Tessora::UI::Button>(page, kTypeName, "root_node/imgBg/close_btn");
    addMoneyButton =
        FindControl<Tessora::UI::Button>(page, kTypeName, "root_node/imgBg/addMoney_btn");
    rewardButton =
        FindControl<Tessora::UI::Button>(page, kTypeName, "root_node/imgBg/panReward/reward_btn");
    rewardOnText = FindControl<host::Text>(page, kTypeName,
                                           "root_node/imgBg/panReward/reward_btn/txtRewardOn_txt");
    addBingoButton =
        FindControl<Tessora::UI::Button>(page, kTypeName, "root_node/imgBg/addBingo_btn");
    applovinButton =
        FindControl<Tessora::UI::Button>(page, kTypeName, "root_node/imgBg/applovin_btn");
    applovinOnText =
        FindControl<host::Text>(page, kTypeName, "root_node/imgBg/applovin_btn/applovinOn_txt");
    // countryButtons keeps the order of kCountryButtons, which lets BindButtons pair button i with
    // code i.
    for (size_t i = 0; i < kCountryButtons.size(); ++i) {
        std::string path(kCountriesPath);
        path += kCountryButtons[i].button;
        countryButtons[i] = FindControl<Tessora::UI::Button>(page, kTypeName, path);
    }
    versionText = FindControl<host::Text>(page, kTypeName, "root_node/version_txt");
    parameterText = FindControl<host::Text>(page, kTypeName, "root_node/parameter_txt");
    saveKeyText = FindControl<host::Text>(page, kTypeName, "root_node/saveKey_txt");
}

void UIDebug::BindButtons() {
    Bind(closeButton, this, [](UIDebug* page) { page->Close(); });
    Bind(addMoneyButton, this, [](UIDebug* page) { page->OnAddMoney(); });
    Bind(addBingoButton, this, [](UIDebug* page) { page->OnAddBingo(); });
    Bind(rewardButton, this, [](UIDebug* page) { page->OnReward(); });
    Bind(applovinButton, this, [](UIDebug* page) { page->OnApplovin(); });
    for (size_t i = 0; i < kCountryButtons.size(); ++i) {
        // The lambda copies the view, not its characters, so the table's strings must outlive the
        // page.
        const std::string_view code = kCountryButtons[i].code;
        Bind(countryButtons[i], this, [code](UIDebug* page) { page->OnCountry(code); });
    }
}

// Activates every control that was found, whatever state the layout left it in; missing ones are
// passed over.
void UIDebug::ShowAll() {
    auto show = [](auto* control) {
        if (control)
            control->Node().SetActive(true);
    };
    if (rootNode)
        rootNode->SetActive(true);
    show(titleText);
    show(closeButton);
    show(addMoneyButton);
    show(rewardButton);
    show(rewardOnText);
    show(addBingoButton);
    show(applovinButton);
    show(applovinOnText);
    for (auto* button : countryButtons)
        show(button);
    show(versionText);
    show(parameterText);
    show(saveKeyText);
}

void UIDebug::OnOpen(const Tessora::ArgList& /*args*/) {
    ShowAll();
    Refresh();
    // Written only on opening, so the identifiers shown are those read at that moment; Refresh
    // leaves this text alone. A missing advertising id is passed on as an empty string.
    SetText(parameterText,
            ParameterText({PlayerData::GetIsShield(),
                           host::LoadOrCreateDeviceId(host::Paths::PersistentDataDir()),
                           PlayerData::GetClientId(), PlayerData::GetGoogleAdid().value_or("")}));
    Tessora::Nectra::Publish(EventNames::EventPopUIShow);
}

void UIDebug::OnClose() {
    Tessora::Nectra::Publish(EventNames::EventPopUIHide);
}

void UIDebug::Refresh() {
    SetText(versionText, VersionText(ApplicationVersion()));
    SetText(rewardOnText, OnOffText(PlayerData::GetRewardOpen()));
    SetText(applovinOnText, OnOffText(PlayerData::GetNewTxUi()));
    PublishRewardStatus();
}

// Turning the log on has an effect beyond logging: while IsShowLog is set,
// AdController::ShowRewardVideoAd grants a request even if no ad was watched. Without an
// SdkManager the money is still added.
void UIDebug::OnAddMoney() {
    auto* sdk = Tessora::Sdk::SdkManager::Instance();
    if (sdk)
        sdk->SetShowLog(true);
    else
        host::log::Error("UIDebug: no SdkManager to switch the debug log on; the money is added");
    PlayerData::AddMoney(kAddedMoney, true, kMoneyNoticeDelaySeconds);
    SetText(rewardOnText, OnOffText(sdk && sdk->IsShowLog));
}

// Raises the counter that CountAd increases by one per ad, so one press equals five ads there: 7
// becomes 12. The other ad counters stay as they are.
void UIDebug::OnAddBingo() {
    PlayerData::SetTxAdAmount(PlayerData::GetTxAdAmount() + kAddedAdAmount);
}

// The flag is stored before anything is published, so listeners that read it back see the new
// value. Refresh then updates the texts and sends the reward status events.
void UIDebug::OnReward() {
    PlayerData::SetRewardOpen(!PlayerData::GetRewardOpen());
    Tessora::Nectra::Publish(EventNames::EventMoneyUpdate);
    Refresh();
}

void UIDebug::OnApplovin() {
    PlayerData::SetNewTxUi(!PlayerData::GetNewTxUi());
    // Reads the stored flag back rather than reusing the negated value, so the text shows what
    // PlayerData holds.
    SetText(applovinOnText, OnOffText(PlayerData::GetNewTxUi()));
    PublishRewardStatus();
}

void UIDebug::OnCountry(std::string_view code) {
    PlayerData::SetCountry(code);
    // The country must be stored first, because the language is chosen from the value read back.
    // Forget means the handler returns without waiting for the language to load.
    Tessora::Cfg::I18NManager::InitLanguage(PlayerData::GetCountry().value_or("")).Forget();
}

}  // namespace Screens::Settings
