/*
 * Implements the toast page, the loading page and the service that shows them. The service opens
 * both through PageManager by template name; a toast then runs by itself, with OnOpen starting two
 * parallel sequences and the fade ending in Close. The loading page instead spins until
 * HideLoading, reached through the weak reference stored when its open finished. Animation
 * callbacks hold weak references, since a page can be gone before they run.
 */
#include "framework/page/TipPages.h"

#include "framework/page/PageManager.h"
#include "framework/widgets/Button.h"
#include "host/core/Node.h"
#include "host/scene/Template.h"
#include "host/tween/Tweens.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Text.h"
#include "host/ui/UiTweens.h"

namespace Tessora::Page {

void TipLayer::ReadFields(host::FieldReader& reader) {
    PageBase::ReadFields(reader);
    reader.ReadComponent("txtTip", txtTip);
    reader.ReadComponent("btnClose", btnClose);
    reader.ReadComponent("canvasGroup", canvasGroup);
}

void TipLayer::KillSequences() {
    fade_.Kill();
    move_.Kill();
}

// Puts the toast back to its start state, transparent and 500 below its place, then starts both
// sequences. Cached pages come through here on each open, so nothing may be left over from the
// last run.
void TipLayer::OnOpen(const ArgList& args) {
    KillSequences();  // a cached toast reopened mid-animation starts over
    host::Node* node = &Node();
    if (canvasGroup)
        canvasGroup->alpha = 0;
    node->SetLocalPosition({0, -500, 0});
    if (txtTip)
        txtTip->text = args.Get<std::string>(0);
    host::Weak<TipLayer> self(this);

    // With a canvas group the fade takes 0.6 + 1.2 + 0.2 = 2.0 seconds and then closes the page.
    // Without one only the 1.2 second interval is left, so the toast still closes.
    fade_ = host::tweens::Sequence();
    if (canvasGroup)
        fade_.Append(host::tweens::Fade(canvasGroup, 1, 0.6f).SetEase(host::Ease::InSine));
    fade_.AppendInterval(1.2f);
    if (canvasGroup)
        fade_.Append(host::tweens::Fade(canvasGroup, 0, 0.2f).SetEase(host::Ease::InSine));
    fade_.AppendCallback([self] {
        if (self.IsLive())
            self->Close();
    });
    fade_.SetTarget(node);

    // Runs beside the fade and lasts as long: 0.1 + 1.2 + 0.5 + 0.2 = 2.0 seconds. The last step,
    // a rise of 50, falls together with the fade-out.
    move_ = host::tweens::Sequence();
    move_.AppendInterval(0.1f);
    move_.Append(
        host::tweens::LocalMove(node, {0, 0, 0}, 1.2f).SetEase(host::Ease::OutElastic, 0, 0.6f));
    move_.AppendInterval(0.5f);
    move_.Append(host::tweens::LocalMove(node, {0, 50, 0}, 0.2f).SetEase(host::Ease::OutSine));
    move_.SetTarget(node);

    if (btnClose) {
        btnClose->SetClickAction([self] {
            if (!self.IsLive())
                return;
            TipLayer* tip = self.Get();
            // Both sequences stop first, or the running fade would work against this one and its
            // callback would close the toast as well.
            tip->KillSequences();
            if (!tip->canvasGroup) {
                tip->Close();
                return;
            }
            host::tweens::Fade(tip->canvasGroup, 0, 0.3f)
                .SetEase(host::Ease::Linear)
                .SetTarget(&tip->Node())
                .OnComplete([self] {
                    if (self.IsLive())
                        self->Close();
                });
        });
    }
}

// ClosePage calls this for closes from outside too, so no animation goes on moving a cached,
// hidden toast.
void TipLayer::OnClose() {
    KillSequences();
}

host::Node* TipLoading::SpinnerNode() const {
    return Node().Find("tip_node");
}

void TipLoading::StartLoading() {
    host::Node* spinner = SpinnerNode();
    if (!spinner)
        return;
    spinner->SetActive(true);
    // Ends the spin of an earlier start, so two endless tweens never turn the same node.
    spin_.Kill();
    // 270 degrees about the axis facing the viewer, each loop carrying on.
    spin_ = host::tweens::LocalRotate(spinner, {0, 0, 270}, 0.5f, host::RotateMode::LocalAxisAdd)
                .SetLoops(-1, host::LoopType::Incremental);
}

void TipLoading::StopLoading() {
    spin_.Kill();
    if (host::Node* spinner = SpinnerNode())
        spinner->SetActive(false);
    Close();
}

TipService& TipService::Instance() {
    static TipService service;
    return service;
}

void TipService::SetTextLookup(std::function<std::string(std::string_view)> lookup) {
    lookup_ = std::move(lookup);
}

// Without a lookup the key itself is the text, which is why the callers below pass whole English
// sentences as keys.
std::string TipService::Localize(std::string_view key) const {
    return lookup_ ? lookup_(key) : std::string(key);
}

namespace {
// Does nothing when there is no page manager. The text travels as argument 0, which
// TipLayer::OnOpen reads back as a string.
host::Task<void> OpenTip(std::string text) {
    auto* manager = PageManager::Instance();
    if (!manager)
        co_return;
    // Arguments built first: g++ 12 mishandles braced lists inside co_await.
    ArgList args{text};
    std::string name = "TipLayer";
    auto open = manager->OpenChildPageAsync<TipLayer>(std::move(name), nullptr, std::move(args));
    co_await open;
}
}  // namespace

// Returns without waiting for the toast to open. The text is shown as given; the fixed messages
// below are localised before they get here.
void TipService::ShowTip(std::string text) {
    OpenTip(std::move(text)).Forget();
}

void TipService::ShowAdLoadFailedTip() {
    ShowTip(Localize("Ads loading failed, Please try again later."));
}
void TipService::ShowNotEnoughCoinTip() {
    ShowTip(Localize("Not enough coin"));
}
void TipService::ShowNotEnoughMoneyTip() {
    ShowTip(Localize("Not enough money!"));
}
void TipService::ShowDataErrorTip() {
    ShowTip(Localize("Data error please retry later."));
}

namespace {
host::Task<void> OpenLoading(host::Weak<TipLoading>* slot) {
    auto* manager = PageManager::Instance();
    if (!manager)
        co_return;
    std::string name = "TipLoading";
    auto open = manager->OpenChildPageAsync<TipLoading>(std::move(name));
    // Null when the page made from the template is not a TipLoading; the slot then keeps its old
    // value.
    TipLoading* page = co_await open;
    if (!page)
        co_return;
    *slot = page;  // the service is a process-wide singleton: the slot outlives us
    page->StartLoading();
}
}  // namespace

host::Task<void> TipService::ShowLoading() {
    return OpenLoading(&loading_);
}

// Does nothing when no loading page is recorded or the recorded one has died. The reference is
// dropped after stopping, so a second call has no effect.
void TipService::HideLoading() {
    if (!loading_.IsLive())
        return;
    loading_->StopLoading();
    loading_ = {};
}

}  // namespace Tessora::Page
