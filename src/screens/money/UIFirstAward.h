#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/page/PageBase.h"
#include "host/core/Math.h"
#include "puzzle/data/Random.h"

namespace host {
class Node;
class Text;
}  // namespace host

namespace Tessora::UI {
class Button;
}

namespace Screens::Money {

// The cash-out module's first-reward popup: a gift box pops up with a cash
// amount to show, and either button pops it away again. The amount is only
// shown; crediting it is the module's business.
class UIFirstAward : public Tessora::Page::PageBase {
  public:
    static constexpr std::string_view kTypeName = "UIFirstAward";
    static constexpr std::string_view kRootPath = "root_node";
    static constexpr std::string_view kFreeButtonPath = "root_node/Buttons/ButtonFree_btn";
    static constexpr std::string_view kClosedBoxPath = "root_node/ImageBoxClose/ImageBoxClose_tr";
    static constexpr std::string_view kOpenBoxPath = "root_node/ImageBoxOpen_tr";
    static constexpr std::string_view kCloseButtonPath = "root_node/ImageTitle/ButtonClose_btn";
    static constexpr std::string_view kFlyPositionPath = "root_node/Flypos_tr";
    static constexpr std::string_view kCashTextPath = "root_node/TextCash_txt";
    // The analytics field naming this page in "openui" and "closeui".
    static constexpr std::string_view kButtonScene = "button_scene";
    static constexpr float kPopInSeconds = 0.6f;
    static constexpr float kCloseDelay = 0.6f;
    static constexpr float kPopOutSeconds = 0.3f;
    // The shown amount: a whole number in [kMinAmount, kMaxAmount].
    static constexpr int kMinAmount = 15500;
    static constexpr int kMaxAmount = 15999;

    std::string TypeName() const override { return std::string(kTypeName); }

    void OnInit() override;
    void OnOpen(const Tessora::ArgList& args) override;
    void OnEnabled() override;
    void OnClose() override;

    // The amount shown since the last opening.
    int32_t Amount() const { return amount_; }
    host::Node* Root() const { return root_; }
    Tessora::UI::Button* FreeButton() const { return freeButton_; }
    Tessora::UI::Button* CloseButton() const { return closeButton_; }
    host::Node* ClosedBox() const { return closedBox_; }
    host::Node* OpenBox() const { return openBox_; }
    host::Node* FlyPosition() const { return flyPosition_; }
    host::Text* CashText() const { return cashText_; }

  private:
    void ShowButtons(bool shown);
    void OnButton();
    static host::Task<void> CloseAfterDelay(host::Weak<UIFirstAward> self);

    host::Node* root_ = nullptr;
    Tessora::UI::Button* freeButton_ = nullptr;
    Tessora::UI::Button* closeButton_ = nullptr;
    host::Node* closedBox_ = nullptr;
    host::Node* openBox_ = nullptr;
    host::Node* flyPosition_ = nullptr;
    host::Text* cashText_ = nullptr;
    host::Vec2 pivot_{0.5f, 0.5f};
    int32_t amount_ = 0;
    // Set by an opening until the page shows; then "EventPopUIShow" goes out.
    bool showPending_ = false;
    // A button was pressed: the page is on its way out.
    bool leaving_ = false;
    GamePlay::RandomSource random_;
};

}  // namespace Screens::Money
