#include "sdk/ads/AdNetworkAdapter.h"

#include <functional>

#include "host/core/Await.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"

namespace Tessora::Ads {

AdNetworkAdapter::~AdNetworkAdapter() {
    alive_.Cancel();
}

namespace {

// The show wait's check, made outside the coroutine: written as a capturing
// lambda inside it, the g++ 12 build lost a reference of the token (the
// sanitizer build caught the early free).
std::function<bool()> OutcomeOrTimeOut(const AdNetworkAdapter& adapter,
                                       host::CancellationToken token, double start, float timeout,
                                       bool* timedOut) {
    return [&adapter, token, start, timeout, timedOut] {
        if (token.IsCancellationRequested())
            return true;  // the wait throws; nothing of the adapter is read
        if (adapter.showState != AdShowState::Waiting)
            return true;
        const host::Runtime* runtime = host::Runtime::TryCurrent();
        if (runtime && runtime->Time().unscaledTime - start >= timeout) {
            *timedOut = true;
            return true;
        }
        return false;
    };
}

}  // namespace

host::Task<bool> AdNetworkAdapter::AwaitShowOutcome(std::string what) {
    const host::CancellationToken token = alive_.Token();
    const float timeout = showTimeoutSeconds;
    const double start = host::Runtime::Current().Time().unscaledTime;
    bool timedOut = false;
    // A named awaiter: g++ 12 mishandles temporaries in a co_await operand.
    auto wait = host::WaitUntil(OutcomeOrTimeOut(*this, token, start, timeout, &timedOut), token);
    co_await wait;
    token.ThrowIfCancellationRequested();
    if (timedOut) {
        host::log::Warning(
            "{} show of '{}': no outcome from the SDK after {} s; it ends as not watched",
            NetworkLabel(), what, timeout);
        showState = AdShowState::Failed;
        co_return false;
    }
    co_return showState == AdShowState::Sucess;
}

}  // namespace Tessora::Ads
