#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "framework/page/PageBase.h"
#include "host/tween/Tween.h"

namespace host {
class CanvasGroup;
class Image;
class Node;
class Text;
}  // namespace host

namespace Screens::Launch {

// The loading page over the start-up: the game's name, a bar that fills
// over a few seconds, the version and the statement. It closes itself once
// the bar is full and the launch has finished, so a slow launch holds it at
// "100%".
class LoadingUI : public Tessora::Page::PageBase {
  public:
    static constexpr std::string_view kTypeName = "LoadingUI";
    std::string TypeName() const override { return std::string(kTypeName); }

    static constexpr std::string_view kRootPath = "root_node";
    static constexpr std::string_view kVersionPath = "root_node/UIContainer/version_txt";
    static constexpr std::string_view kStatementPath = "root_node/UIContainer/statement_txt";
    static constexpr std::string_view kMaskPath = "root_node/UIContainer/mask_img";
    static constexpr std::string_view kFillPath = "root_node/UIContainer/progress/fill_img";
    static constexpr std::string_view kPercentPath =
        "root_node/UIContainer/progress/loadingArea/loadingText_txt";

    // The live loading page, if one was made.
    static LoadingUI* Instance();

    void OnInit() override;
    void OnOpen(const Tessora::ArgList& args) override;
    // The opening has finished: the bar starts filling.
    void OnStart() override;
    void OnClose() override;

    // Whether the launch has finished; the game's launch object by default.
    std::function<bool()> isLaunched;
    // The application version shown as "V<version>"; when empty, the one
    // the SDK layer reports.
    std::string appVersion;

    bool fillDone = false;
    // The bar's seconds of this run (6 on a first run, else 3).
    float FillDuration() const { return fillDuration_; }
    float Fill() const;
    // What the bar's label shows.
    std::string PercentText() const;
    void SetStatement(const std::string& text);
    std::string Statement() const;
    std::string VersionText() const;

  protected:
    void Update() override;
    void OnDestroyed() override;

  private:
    host::Node* root_ = nullptr;
    host::CanvasGroup* rootGroup_ = nullptr;
    host::Text* version_ = nullptr;
    host::Text* statement_ = nullptr;
    host::Image* mask_ = nullptr;
    host::Image* fill_ = nullptr;
    host::Text* percent_ = nullptr;
    host::Tween fillTween_;
    host::Tween fadeTween_;
    float fillDuration_ = 0;
};

}  // namespace Screens::Launch
