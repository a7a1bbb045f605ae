/*
 * Suspends a show until its outcome arrives, the time runs out or the adapter is destroyed, which
 * cancels the wait through alive_.
 */
#include "sdk/ads/AdNetworkAdapter.h"

#include "host/core/Await.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"

namespace Tessora::Ads {

AdNetworkAdapter::~AdNetworkAdapter() {
    alive_.Cancel();
}

host::Task<bool> AdNetworkAdapter::AwaitShowOutcome(std::string what) {
    // Token and timeout are copied, so the wait can check for cancellation without reading a
    // destroyed adapter.
    const host::CancellationToken token = alive_.Token();
    const float timeout = showTimeoutSeconds;
    const double start = host::Runtime::Current().Time().unscaledTime;
    bool timedOut = false;
    co_await host::WaitUntil(
        [this, token, timeout, start, &timedOut] {
            if (token.IsCancellationRequested())
                return true;  // the wait throws; nothing of the adapter is read
            // Checked before the clock, so an outcome found on the deadline poll still counts.
            if (showState != AdShowState::Waiting)
                return true;
            const host::Runtime* runtime = host::Runtime::TryCurrent();
            if (runtime && runtime->Time().unscaledTime - start >= timeout) {
                timedOut = true;
                return true;
            }
            return false;
        },
        token);
    // Must precede any use of members, since cancellation means the adapter is going away.
    token.ThrowIfCancellationRequested();
    if (timedOut) {
        host::log::Warning(
            "{} show of '{}': no outcome from the SDK after {} s; it ends as not watched",
            NetworkLabel(), what, timeout);
        // Takes the state out of Waiting, so the show is over for the adapter too.
        showState = AdShowState::Failed;
        co_return false;
    }
    co_return showState == AdShowState::Sucess;
}

}  // namespace Tessora::Ads
