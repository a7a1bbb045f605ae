#pragma once

#include <functional>
#include <string>

#include "host/core/Object.h"
#include "vendors/sim/AdScenario.h"
#include "vendors/sim/CallbackQueue.h"

namespace vendors::sim {

class AdPage;

// Plays one full-screen ad of a simulated SDK and tells the SDK how it went,
// always through the SDK's callback queue. With pages (a window) the player
// watches the simulated ad page and decides with its close button; without,
// the outcome the scenario decided plays out at once.
class FullscreenPresenter {
  public:
    struct Events {
        std::function<void()> displayed;
        std::function<void()> displayFailed;
        std::function<void()> finished;  // played to the end (a reward is earned)
        std::function<void(bool finished)> closed;
    };

    FullscreenPresenter(host::Runtime& runtime, CallbackQueue& queue, bool pages);
    ~FullscreenPresenter();
    FullscreenPresenter(const FullscreenPresenter&) = delete;
    FullscreenPresenter& operator=(const FullscreenPresenter&) = delete;

    // `outcome` is the scenario's decision; with pages only a display failure
    // of it is used.
    void Show(const std::string& network, bool rewarded, double seconds, ShowOutcome outcome,
              Events events);
    bool Showing() const { return showing_; }
    // The open page, or null.
    AdPage* Page() const;

  private:
    host::Runtime& runtime_;
    CallbackQueue& queue_;
    bool pages_;
    bool showing_ = false;
    host::Weak<AdPage> page_;
};

}  // namespace vendors::sim
