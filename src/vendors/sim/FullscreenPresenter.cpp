/*
 * Turns one Show call into a series of queued events, along one of three paths. A display failure
 * queues its single event, a run without pages plays all its events in one callback, and a run
 * with pages opens an AdPage whose own callbacks bring the rest. The queued callbacks that hold
 * `this` must not run once the presenter is gone.
 */
#include "vendors/sim/FullscreenPresenter.h"

#include "host/core/Node.h"
#include "vendors/sim/AdPage.h"

namespace vendors::sim {

FullscreenPresenter::FullscreenPresenter(host::Runtime& runtime, CallbackQueue& queue, bool pages)
    : runtime_(runtime), queue_(queue), pages_(pages) {}

FullscreenPresenter::~FullscreenPresenter() {
    // The page's callbacks point here: it goes with the SDK.
    if (AdPage* page = page_.Get()) {
        page->Detach();
        if (!page->IsDestroyRequested())
            page->NodePtr()->Destroy();
    }
}

AdPage* FullscreenPresenter::Page() const {
    // A page already asked to go may still exist for a while; it counts as no page.
    AdPage* page = page_.Get();
    return page && !page->IsDestroyRequested() ? page : nullptr;
}

void FullscreenPresenter::Show(const std::string& network, bool rewarded, double seconds,
                               ShowOutcome outcome, Events events) {
    if (outcome == ShowOutcome::DisplayFailed) {
        queue_.Soon([events] {
            if (events.displayFailed)
                events.displayFailed();
        });
        return;
    }
    // Set before anything is queued, so Showing() is true as soon as Show returns, ahead of the
    // displayed event. A display failure never sets it.
    showing_ = true;
    if (!pages_) {
        const bool finished = outcome == ShowOutcome::Complete;
        queue_.Soon([this, events, finished] {
            if (events.displayed)
                events.displayed();
            if (finished && events.finished)
                events.finished();
            // Cleared before the closed event, so a handler that asks Showing() or starts the next
            // ad finds the presenter free.
            showing_ = false;
            if (events.closed)
                events.closed(finished);
        });
        return;
    }
    queue_.Soon([this, network, rewarded, seconds, events] {
        if (events.displayed)
            events.displayed();
        AdPage::Callbacks callbacks;
        callbacks.finished = [this, events] {
            // Queued once more so that the SDK's handler runs from the queue at a later Update,
            // not inside the page's own call.
            queue_.Soon([events] {
                if (events.finished)
                    events.finished();
            });
        };
        callbacks.closed = [this, events](bool finished) {
            queue_.Soon([this, events, finished] {
                showing_ = false;
                if (events.closed)
                    events.closed(finished);
            });
        };
        page_ = AdPage::Open(runtime_, network, rewarded, seconds, std::move(callbacks));
    });
}

}  // namespace vendors::sim
