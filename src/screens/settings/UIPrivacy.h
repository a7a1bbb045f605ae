#pragma once

#include <array>
#include <string>
#include <string_view>

#include "framework/page/PageBase.h"
#include "screens/settings/SettingsRules.h"

namespace host {
class Node;
class ScrollRect;
class Text;
}  // namespace host

namespace Tessora::UI {
class Button;
}

namespace Screens::Settings {

// The privacy text in a scroll view (drag or wheel). The first paragraph is
// the privacy parameter of the SDK parameter store; the other eight come
// with the layout.
class UIPrivacy : public Tessora::Page::PageBase {
  public:
    static constexpr std::string_view kTypeName = "UIPrivacy";
    static constexpr size_t kParagraphCount = 9;
    static constexpr float kMoveInSeconds = 0.6f;
    static constexpr float kMoveOutSeconds = 0.3f;
    static constexpr float kCloseDelaySeconds = 0.3f;
    // The paragraphs' 44-unit body text in the content's 900-unit width.
    static constexpr ParagraphMetrics kParagraphMetrics{34, 62, 36, 20};

    std::string TypeName() const override { return std::string(kTypeName); }
    void OnInit() override;
    void OnOpen(const Tessora::ArgList& args) override;
    void OnClose() override;

    // Stacks the nine paragraphs down the content by the length of the
    // texts they show now, and makes the content as tall as they are.
    void LayOutParagraphs();

    // Slides the panel out to the left and closes the page a moment later.
    void CloseScreen();

    host::Node* rootNode = nullptr;
    host::ScrollRect* scrollView = nullptr;
    std::array<host::Text*, kParagraphCount> paragraphs{};
    Tessora::UI::Button* closeButton = nullptr;

  private:
    bool closing_ = false;
};

}  // namespace Screens::Settings
