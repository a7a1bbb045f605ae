/*
 * Shows a scrollable text page that slides in on opening and slides out before it closes. OnInit
 * collects the controls once; each OnOpen resets the scroll position, fills the first paragraph
 * and then stacks all paragraphs by the length of their texts. Closing by the button takes two
 * steps: CloseScreen starts the slide and a delayed call closes the page, with closing_ blocking a
 * second start in between.
 */
#include "screens/settings/UIPrivacy.h"

#include <exception>
#include <optional>

#include "config/I18NManager.h"
#include "config/LocalizationTextPro.h"
#include "framework/core/Nectra.h"
#include "framework/widgets/Button.h"
#include "framework/widgets/TweenPresets.h"
#include "host/core/Node.h"
#include "host/ui/RectTransform.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Text.h"
#include "screens/components/PageControls.h"
#include "sdk/ads/AdController.h"
#include "sdk/tracking/AnalyticsEventNames.h"
#include "sdk/tracking/SdkManager.h"
#include "sdk/tracking/SdkParameter.h"

namespace Screens::Settings {

namespace {

constexpr std::string_view kContentPath = "root_node/Scroll View/Viewport/Content/";

// The privacy parameter, or nothing when the parameter store cannot be read.
std::optional<std::string> PrivacyParameter() {
    // Only exceptions derived from std::exception are turned into an empty result; others pass
    // through to OnOpen.
    try {
        return Tessora::Sdk::SdkParameter::Privacy();
    } catch (const std::exception& e) {
        host::log::Error(
            "UIPrivacy: reading the privacy parameter failed: {}; the first "
            "paragraph keeps its layout text",
            e.what());
        return std::nullopt;
    }
}

void ReportScene(std::string_view event) {
    Tessora::Sdk::SdkManager::Report(event, {{"button_scene", std::string(UIPrivacy::kTypeName)}});
}

}  // namespace

void UIPrivacy::OnInit() {
    PageBase::OnInit();
    host::Node& page = Node();
    rootNode = FindControlNode(page, kTypeName, "root_node");
    scrollView = FindControl<host::ScrollRect>(page, kTypeName, "root_node/Scroll View");
    // Node names count from 1 while the array counts from 0: index 0 is "p1_txt" and index 8 is
    // "p9_txt".
    for (size_t i = 0; i < kParagraphCount; ++i) {
        std::string path(kContentPath);
        path.append("p").append(std::to_string(i + 1)).append("_txt");
        paragraphs[i] = FindControl<host::Text>(page, kTypeName, path);
    }
    closeButton = FindControl<Tessora::UI::Button>(page, kTypeName, "root_node/close_btn");
    if (closeButton) {
        // The button keeps this action, so it holds the page weakly and does nothing once the page
        // is gone.
        host::Weak<Tessora::Page::PageBase> self(this);
        closeButton->SetClickAction([self] {
            if (self.IsLive())
                static_cast<UIPrivacy*>(self.Get())->CloseScreen();
        });
    }
}

void UIPrivacy::OnOpen(const Tessora::ArgList& /*args*/) {
    // The same page object can be opened again, and a flag left set would make CloseScreen ignore
    // the button.
    closing_ = false;
    if (auto* ads = Tessora::Ads::AdController::Instance())
        ads->HideBanner();
    if (rootNode) {
        rootNode->SetActive(true);
        Tessora::UI::MoveIn(rootNode, {-400, 0, 0}, {0, 0, 0}, kMoveInSeconds);
    }
    if (closeButton)
        closeButton->Node().SetActive(true);
    if (scrollView)
        scrollView->SetScrollOffset(0);  // each open starts at the top
    if (paragraphs[0]) {
        if (auto text = PrivacyParameter())
            paragraphs[0]->text = *text;
    }
    // Must come after the first paragraph gets its text, since the heights and offsets are
    // computed from the texts.
    LayOutParagraphs();
    ReportScene(Tessora::Sdk::AnalyticsEventNames::openui);
}

void UIPrivacy::LayOutParagraphs() {
    if (!scrollView || !scrollView->content)
        return;
    // A localised paragraph is measured by the text it is about to show: its
    // own text is refreshed only when the page wakes.
    std::vector<std::string> texts;
    // A missing paragraph adds an empty string, which keeps texts and slots aligned so that
    // slots[i] belongs to paragraphs[i].
    for (host::Text* text : paragraphs) {
        std::string shown;
        if (text) {
            const auto* localized = text->Node().GetComponent<Tessora::Cfg::LocalizationTextPro>();
            shown = localized ? Tessora::Cfg::I18NManager::GetValue(localized->keyStr) : text->text;
        }
        texts.push_back(std::move(shown));
    }
    const ParagraphStack stack = StackParagraphs(texts, kParagraphMetrics);
    for (size_t i = 0; i < kParagraphCount; ++i) {
        auto* rect =
            paragraphs[i] ? paragraphs[i]->Node().GetComponent<host::RectTransform>() : nullptr;
        if (!rect)
            continue;
        rect->sizeDelta.y = stack.slots[i].height;
        // Slots measure downwards from the top while y grows upwards, hence the minus sign: a top
        // of 100 becomes y = -100. The x position is kept.
        rect->SetAnchoredPosition({rect->AnchoredPosition().x, -stack.slots[i].top});
    }
    // The content height sets how far the view can scroll, so it has to match the new stack.
    scrollView->content->sizeDelta.y = stack.contentHeight;
}

void UIPrivacy::OnClose() {
    closing_ = false;
    ReportScene(Tessora::Sdk::AnalyticsEventNames::closeui);
}

void UIPrivacy::CloseScreen() {
    if (closing_ || IsClosed)
        return;  // the slide-out is already on its way
    closing_ = true;
    if (rootNode)
        Tessora::UI::MoveOut(rootNode, {-200, 0, 0}, kMoveOutSeconds);
    host::Weak<Tessora::Page::PageBase> self(this);
    // The delay equals the slide-out time, both 0.3 s, so the page does not vanish mid-slide; a
    // longer slide needs a longer delay. The page may be gone by then through another route, which
    // the weak reference covers.
    Tessora::Nectra::AddDelayed(kCloseDelaySeconds, [self] {
        if (self.IsLive())
            self->Close();
    });
}

}  // namespace Screens::Settings
