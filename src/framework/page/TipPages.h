#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "framework/page/PageBase.h"
#include "host/core/Object.h"
#include "host/tween/Tween.h"

namespace host {
class CanvasGroup;
class Node;
class Text;
}  // namespace host

namespace Tessora::UI {
class Button;
}

namespace Tessora::Page {

// A toast: fades in while it springs up, stays, fades out and closes.
class TipLayer : public PageBase {
  public:
    static constexpr std::string_view kTypeName = "TipLayer";
    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(host::FieldReader& reader) override;
    void OnOpen(const ArgList& args) override;
    void OnClose() override;

    host::Text* txtTip = nullptr;
    UI::Button* btnClose = nullptr;
    host::CanvasGroup* canvasGroup = nullptr;

  private:
    void KillSequences();
    host::Sequence fade_, move_;
};

// The loading spinner page; its spinner is the child "tip_node".
class TipLoading : public PageBase {
  public:
    static constexpr std::string_view kTypeName = "TipLoading";
    std::string TypeName() const override { return std::string(kTypeName); }
    void StartLoading();
    void StopLoading();
    host::Node* SpinnerNode() const;

  private:
    host::Tween spin_;
};

// Shows toasts and the loading page. Texts go through the lookup, which is
// the identity until localisation installs its own.
class TipService {
  public:
    static TipService& Instance();

    void SetTextLookup(std::function<std::string(std::string_view)> lookup);
    std::string Localize(std::string_view key) const;

    void ShowTip(std::string text);
    void ShowAdLoadFailedTip();
    void ShowNotEnoughCoinTip();
    void ShowNotEnoughMoneyTip();
    void ShowDataErrorTip();
    host::Task<void> ShowLoading();
    void HideLoading();
    TipLoading* Loading() const { return loading_.Get(); }

  private:
    std::function<std::string(std::string_view)> lookup_;
    host::Weak<TipLoading> loading_;
};

}  // namespace Tessora::Page
