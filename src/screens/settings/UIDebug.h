#pragma once

#include <array>
#include <string>
#include <string_view>

#include "framework/page/PageBase.h"
#include "screens/settings/SettingsRules.h"

namespace host {
class Node;
class Text;
}  // namespace host

namespace Tessora::UI {
class Button;
}

namespace Screens::Settings {

// The testers' page, reached from settings while the SDK debug switch is on:
// money and ad-count grants, the reward and AppLovin flags, a country
// override that switches the language, and the device identifiers.
class UIDebug : public Tessora::Page::PageBase {
  public:
    static constexpr std::string_view kTypeName = "UIDebug";
    static constexpr int32_t kAddedMoney = 10000;
    static constexpr float kMoneyNoticeDelaySeconds = 0.5f;
    static constexpr int32_t kAddedAdAmount = 5;

    std::string TypeName() const override { return std::string(kTypeName); }
    void OnInit() override;
    void OnOpen(const Tessora::ArgList& args) override;
    void OnClose() override;

    // Version and the two switch texts from the stored values; tells the
    // screens that follow the reward status to redraw.
    void Refresh();

    host::Node* rootNode = nullptr;
    host::Text* titleText = nullptr;
    Tessora::UI::Button* closeButton = nullptr;
    Tessora::UI::Button* addMoneyButton = nullptr;
    Tessora::UI::Button* rewardButton = nullptr;
    host::Text* rewardOnText = nullptr;
    Tessora::UI::Button* addBingoButton = nullptr;
    Tessora::UI::Button* applovinButton = nullptr;
    host::Text* applovinOnText = nullptr;
    std::array<Tessora::UI::Button*, kCountryButtons.size()> countryButtons{};
    host::Text* versionText = nullptr;
    host::Text* parameterText = nullptr;
    host::Text* saveKeyText = nullptr;

  private:
    void FindControls();
    void BindButtons();
    void ShowAll();
    void OnAddMoney();
    void OnAddBingo();
    void OnReward();
    void OnApplovin();
    void OnCountry(std::string_view code);
};

}  // namespace Screens::Settings
