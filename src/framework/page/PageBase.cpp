/*
 * Drives a page's life from first set-up to closing: it runs the hooks, plays the scale animations
 * and offers tasks that end when the page closes. The closing itself is left to PageManager, and
 * the waiting tasks watch for IsClosed or the page's destruction. They hold the page by weak
 * handle and live in free coroutines, so they can outlast it.
 */
#include "framework/page/PageBase.h"

#include "framework/page/PageManager.h"
#include "host/core/Await.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/scene/Template.h"
#include "host/tween/Tweens.h"
#include "host/ui/Canvas.h"

namespace Tessora::Page {

void PageBase::ReadFields(host::FieldReader& reader) {
    reader.Read("_isPopup", _isPopup);
    reader.Read("_isStackPopup", _isStackPopup);
    reader.Read("_isSingleton", _isSingleton);
    reader.Read("_isCloseOnSceneUnload", _isCloseOnSceneUnload);
    reader.Read("_isCached", _isCached);
    reader.Read("_isAutoRelease", _isAutoRelease);
}

void PageBase::OnInit() {
    isStarted = false;
    if (auto* canvas = Node().GetComponent<host::Canvas>())
        canvas->sortingLayerName = "UI";
}

void PageBase::EnsureInitialized() {
    if (initialized_)
        return;
    // Set before the hook, so a call made from inside OnInit returns at once instead of recursing.
    initialized_ = true;
    OnInit();
}

// An override that skips this base version leaves isStarted false, and OnEnabled then doesn't
// repeat the start hook.
void PageBase::OnStart() {
    isStarted = true;
}

void PageBase::OnEnabled() {
    // A cached page re-runs its start hook on every re-activation.
    if (isStarted)
        OnStart();
}

void PageBase::PlayShowAnimation(host::Node* target) {
    if (!target)
        return;
    target->SetLocalScale({0, 0, 0});
    host::tweens::Scale(target, 1.0f, 0.3f).SetEase(host::Ease::OutSine);
}

void PageBase::PlayHideAnimation(host::Node* target) {
    if (!target)
        return;
    // The page may be destroyed during the 0.3 seconds, so the callback checks before it touches
    // it.
    host::Weak<PageBase> self(this);
    host::tweens::Scale(target, 0.0f, 0.3f).SetEase(host::Ease::InBack).OnComplete([self] {
        if (self.IsLive())
            self->Close();
    });
}

void PageBase::Close() {
    if (IsClosed)
        return;
    if (auto* manager = PageManager::Instance())
        manager->ClosePage(this);
}

namespace {
host::Task<void> Done() {
    co_return;
}
host::Task<void> Failed(std::exception_ptr error) {
    // The co_return after the throw makes this a coroutine, so the error lands in the task.
    std::rethrow_exception(error);
    co_return;
}
}  // namespace

// Not a coroutine itself: the close is synchronous, the task only reports it.
host::Task<void> PageBase::CloseAsync() {
    if (IsClosed || isClosing)
        return Done();
    // A CloseAsync or Pause made while Close runs does nothing because of this flag. It is cleared
    // on failure too, so that closing can be tried again.
    isClosing = true;
    try {
        Close();
    } catch (...) {
        isClosing = false;
        return Failed(std::current_exception());
    }
    isClosing = false;
    return Done();
}

namespace {

// The predicates capture by reference (the frame outlives the wait) and the
// awaiter is a named local: g++ 12 destroys a non-trivial temporary in a
// co_await operand twice.
host::Task<void> WaitClosed(host::Weak<PageBase> page) {
    // IsLive has to come first, since a destroyed page can't be asked for IsClosed.
    auto awaiter = host::WaitUntil([&page] { return !page.IsLive() || page->IsClosed; });
    co_await awaiter;
}

host::Task<void> DelayOrClose(host::Weak<PageBase> page, float seconds) {
    // Started at time 10 with 2.5 seconds, the wait ends at 12.5 or on an earlier close.
    const double end = host::Runtime::Current().Time().time + seconds;
    auto awaiter = host::WaitUntil([&page, end] {
        return !page.IsLive() || page->IsClosed || host::Runtime::Current().Time().time >= end;
    });
    co_await awaiter;
    // Closing wins when both are found at the same check: the delay fails even though its time is
    // up.
    if (!page.IsLive() || page->IsClosed)
        throw PageCloseException();
}

}  // namespace

host::Task<void> PageBase::WaitForClose() {
    host::Weak<PageBase> self(this);
    return WaitClosed(self);
}

host::Task<void> PageBase::Delay(float seconds) {
    host::Weak<PageBase> self(this);
    return DelayOrClose(self, seconds);
}

void PageBase::Pause() {
    if (IsClosed || isClosing)
        return;
    // The node goes inactive before the hook, so OnPause must not count on an active page.
    Node().SetActive(false);
    OnPause();
}

void PageBase::Resume() {
    Node().SetActive(true);
    OnResume();
}

void PageBase::StopRoutine(std::optional<host::CancellationSource>& routine) {
    if (routine) {
        routine->Cancel();
        routine.reset();
    }
}

}  // namespace Tessora::Page
