#pragma once

#include <string>
#include <string_view>

#include "host/core/Component.h"

namespace host {
class Image;
class Node;
class Text;
}  // namespace host

namespace Tessora::UI {
class Button;
}

namespace Screens::Money {

// The cash-out card a screen carries for the cash-out module: a card button
// with an ad panel (progress fill, progress text, ad button). The module
// drives it; in the game it only starts hidden.
class ButtonTixian : public host::Component {
  public:
    static constexpr std::string_view kTypeName = "ButtonTixian";
    static constexpr std::string_view kCardPath = "Card_btn";
    static constexpr std::string_view kAdsPanelPath = "Card_btn/ImageAdsPanel_tr";
    static constexpr std::string_view kProgressPath =
        "Card_btn/ImageAdsPanel_tr/ImageProgressfg_img";
    static constexpr std::string_view kProgressTextPath =
        "Card_btn/ImageAdsPanel_tr/TextTixianJindu_txt";
    static constexpr std::string_view kAdButtonPath = "Card_btn/ImageAdsPanel_tr/Ad_btn";

    std::string TypeName() const override { return std::string(kTypeName); }

    // The card of `node`: the one it has, or a new one, bound to its controls.
    static ButtonTixian* GetOrAdd(host::Node& node);

    Tessora::UI::Button* CardButton() const { return cardButton_; }
    host::Node* AdsPanel() const { return adsPanel_; }
    host::Image* ProgressFill() const { return progressFill_; }
    host::Text* ProgressText() const { return progressText_; }
    Tessora::UI::Button* AdButton() const { return adButton_; }

  protected:
    void Awake() override { Bind(); }

  private:
    // Finds the controls, clears both buttons' clicks and hides the card;
    // once only.
    void Bind();

    bool bound_ = false;
    Tessora::UI::Button* cardButton_ = nullptr;
    host::Node* adsPanel_ = nullptr;
    host::Image* progressFill_ = nullptr;
    host::Text* progressText_ = nullptr;
    Tessora::UI::Button* adButton_ = nullptr;
};

}  // namespace Screens::Money
