/*
 * Builds a full-screen ad page from nodes, counts it down and reports through two callbacks how it
 * ended. Open makes the root node and calls Build for the visible tree; from then on Update drives
 * the countdown and rewrites both labels. The page ends through Close or through OnDestroy, and
 * closed_ makes sure that only the first of them reports. finished_ separates a watched ad from
 * one closed early and also selects the label texts.
 */
#include "vendors/sim/AdPage.h"

#include <cmath>

#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasScaler.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiPointerTarget.h"

namespace vendors::sim {

namespace {

// With the anchors on the parent's opposite corners, a zero sizeDelta makes the node exactly as
// large as its parent.
host::RectTransform* Stretch(host::Node* node) {
    auto* rect = node->AddComponent<host::RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    return rect;
}

// Both anchors share one point, so `size` is the real size in canvas units rather than a
// difference from the parent's size.
host::RectTransform* Place(host::Node* node, host::Vec2 anchor, host::Vec2 size,
                           host::Vec2 offset) {
    auto* rect = node->AddComponent<host::RectTransform>();
    rect->anchorMin = anchor;
    rect->anchorMax = anchor;
    rect->sizeDelta = size;
    rect->SetAnchoredPosition(offset);
    return rect;
}

// Not a raycast target, so a tap on the close button's text reaches the button behind it.
host::Text* Label(host::Node* node, const std::string& text, float size) {
    auto* label = node->AddComponent<host::Text>();
    label->text = text;
    label->fontSize = size;
    label->alignment = host::TextAnchor::MiddleCenter;
    label->color = {1, 1, 1, 1};
    label->raycastTarget = false;
    return label;
}

}  // namespace

AdPage* AdPage::Open(host::Runtime& runtime, const std::string& network, bool rewarded,
                     double seconds, Callbacks callbacks) {
    host::Node* root = runtime.CreateNode(std::string(kNodeName));
    root->SetPersistent(true);  // a scene change under the ad does not end it
    auto* canvas = root->AddComponent<host::Canvas>();
    canvas->sortingOrder = kSortingOrder;
    auto* scaler = root->AddComponent<host::CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    auto* page = root->AddComponent<AdPage>(network, rewarded, seconds, std::move(callbacks));
    // Build needs the node and the runtime, so it runs once the component is attached, not in the
    // constructor.
    page->Build();
    return page;
}

AdPage::AdPage(const std::string& network, bool rewarded, double seconds, Callbacks callbacks)
    : network_(network),
      rewarded_(rewarded),
      left_(seconds > 0 ? seconds : 0),
      callbacks_(std::move(callbacks)) {}

void AdPage::Build() {
    host::Runtime& runtime = Runtime();
    host::Node* root = NodePtr();
    // The backdrop takes every tap, so nothing below the ad can be pressed.
    host::Node* panel = runtime.CreateNode("Panel", root);
    Stretch(panel);
    panel->AddComponent<host::Image>()->color = {0.08f, 0.09f, 0.14f, 1};
    panel->AddComponent<host::EventTrigger>();

    host::Node* title = runtime.CreateNode("Title_txt", panel);
    Place(title, {0.5f, 0.75f}, {900, 140}, {0, 0});
    Label(title, "Simulated ad", 72);

    host::Node* network = runtime.CreateNode("Network_txt", panel);
    Place(network, {0.5f, 0.75f}, {900, 90}, {0, -120});
    Label(network, network_, 48)->color = {0.75f, 0.8f, 1, 1};

    host::Node* countdown = runtime.CreateNode("Countdown_txt", panel);
    Place(countdown, {0.5f, 0.5f}, {900, 120}, {0, 0});
    countdown_ = Label(countdown, CountdownText(), 56);

    host::Node* close = runtime.CreateNode("Close_btn", panel);
    Place(close, {1, 1}, {260, 120}, {-170, -100});
    close->AddComponent<host::Image>()->color = {0.3f, 0.32f, 0.4f, 1};
    auto* trigger = close->AddComponent<host::EventTrigger>();
    trigger->onPointerClick = [this](const host::PointerEvent&) { Close(); };
    host::Node* closeText = runtime.CreateNode("Label_txt", close);
    Stretch(closeText);
    closeLabel_ = Label(closeText, CloseLabel(), 44);
    // An ad of zero seconds finishes here, so `finished` is called before Open has returned the
    // page.
    if (left_ <= 0)
        Update();
}

std::string AdPage::CountdownText() const {
    if (finished_)
        return rewarded_ ? "Reward earned" : "Ad finished";
    // Rounded up: 14.2 seconds left reads "15 s", and the last fraction still reads "1 s".
    const int seconds = static_cast<int>(std::ceil(left_));
    return (rewarded_ ? "Reward in " : "Ad ends in ") + std::to_string(seconds) + " s";
}

std::string AdPage::CloseLabel() const {
    return finished_ || !rewarded_ ? "Close" : "Skip";
}

void AdPage::Update() {
    if (closed_)
        return;
    if (!finished_) {
        // Unscaled time keeps the countdown running when the game's time scale is zero.
        left_ -= Runtime().Time().unscaledDeltaTime;
        if (left_ <= 0) {
            left_ = 0;
            // Set before the callback, so a Close() made from inside it already reports a finished
            // ad.
            finished_ = true;
            if (callbacks_.finished)
                callbacks_.finished();
        }
    }
    if (auto* text = countdown_.Get())
        text->text = CountdownText();
    if (auto* text = closeLabel_.Get())
        text->text = CloseLabel();
}

void AdPage::Close() {
    if (closed_)
        return;
    // Set before the callback, so neither a nested Close() nor the OnDestroy after Destroy()
    // reports a second time.
    closed_ = true;
    if (callbacks_.closed)
        callbacks_.closed(finished_);
    NodePtr()->Destroy();
}

void AdPage::OnDestroy() {
    // Taken down from outside (the game shutting down): the ad ends unseen.
    if (!closed_) {
        closed_ = true;
        if (callbacks_.closed)
            callbacks_.closed(false);
    }
}

}  // namespace vendors::sim
