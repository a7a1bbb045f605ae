/*
 * Plays scripted and seeded random ad behaviour back through the platform's listener interfaces.
 * Init must succeed before a request can load; a request then fills its kind's slot, and a play
 * empties it. Listener calls go through queue_ or the presenter's events instead of running inside
 * the call that caused them. The two kinds have separate slots and counters, but share one
 * presenter, one random source and one list of scripted eCPM texts.
 */
#include "vendors/kwai/KwaiSimulator.h"

#include "host/core/Log.h"
#include "vendors/sim/Decisions.h"

namespace vendors::kwai {

// presenter_ is built from queue_, so queue_ must stay declared before it in the class: members
// initialise in declaration order, whatever this list says.
KwaiSimulator::KwaiSimulator(host::Runtime& runtime, sim::KwaiScenario scenario, uint64_t seed,
                             bool adPages)
    : queue_(runtime),
      scenario_(std::move(scenario)),
      random_(seed, "kwai"),
      presenter_(runtime, queue_, adPages) {}

void KwaiSimulator::Init(Activity, const std::string& appId, const std::string& appToken,
                         std::shared_ptr<InitResultListener> listener) {
    // Attempts count from 1, so initFailures = 2 fails attempts 1 and 2 and lets the third
    // succeed. An attempt with a missing id counts too.
    const int attempt = ++initAttempts_;
    const bool missing = appId.empty() || appToken.empty();
    const bool scriptedFailure = attempt <= scenario_.initFailures;
    queue_.After(scenario_.initSeconds, [this, listener, missing, scriptedFailure] {
        if (missing) {
            if (listener)
                listener->OnFail(kMissingIdCode, "The app id or the app token is empty");
            return;
        }
        if (scriptedFailure) {
            if (listener)
                listener->OnFail(kInitFailedCode, "Initialisation failed (simulated)");
            return;
        }
        // Set before OnSuccess, so a listener that requests an ad from inside it is not turned
        // away as uninitialised.
        initialized_ = true;
        if (listener)
            listener->OnSuccess();
    });
}

// Decides the whole result at request time; the queued callback only delivers it. loadIndex moves
// on for fills and failures alike.
KwaiSimulator::LoadPlan KwaiSimulator::PlanLoad(const sim::FormatScript& script, int& loadIndex) {
    LoadPlan plan{};
    plan.filled = sim::DecideFill(script, loadIndex++, random_);
    plan.latency = sim::DrawLatency(scenario_.network, random_);
    // Drawn even when the load will fail; moving it into the filled branch could shift later
    // random results for the same seed.
    const double ecpm = sim::DrawEcpm(scenario_.network, random_);
    if (plan.filled) {
        // Only fills use up scripted texts, across both kinds. With two texts and the loads fill,
        // no fill, fill, fill, the first and third loads take them and the fourth gets a formatted
        // number.
        plan.ecpmText = ecpmTextsUsed_ < scenario_.ecpmTexts.size()
                            ? scenario_.ecpmTexts[ecpmTextsUsed_++]
                            : sim::FormatEcpmText(ecpm, scenario_.ecpmFormat, random_);
    } else {
        const bool timeout = random_.Chance(0.2);
        plan.code = timeout ? kTimeoutCode : kNoFillCode;
        plan.message = timeout ? "Request timed out (simulated)" : "No fill (simulated)";
    }
    return plan;
}

// The queued outcome reads the slot through a pointer, which works because the slot is a member of
// the simulator. A replaced request may still report its start, but its outcome is dropped.
template <class R>
void KwaiSimulator::StartRequest(R& request, const sim::FormatScript& script, int& loadIndex) {
    // A new request replaces the one before, loaded or not.
    const int generation = ++request.generation;
    request.ready = false;
    request.loading = true;
    R* target = &request;
    // Leaves loadIndex alone, so a refused request does not use up a step of the script.
    if (!initialized_) {
        request.loading = false;
        queue_.Soon([load = request.load, unit = request.unitId] {
            if (load)
                load->OnAdLoadFailed(unit, kNotInitializedCode, "The SDK is not initialised");
        });
        return;
    }
    const LoadPlan plan = PlanLoad(script, loadIndex);
    queue_.Soon([load = request.load, unit = request.unitId] {
        if (load)
            load->OnAdLoadStart(unit);
    });
    queue_.After(plan.latency, [target, generation, plan] {
        if (target->generation != generation)
            return;  // replaced by a newer request
        target->loading = false;
        // Updated before the listener is called, so OnAdLoadSuccess can play the ad at once.
        target->ready = plan.filled;
        if (!target->load)
            return;
        if (plan.filled)
            target->load->OnAdLoadSuccess(target->unitId, plan.ecpmText);
        else
            target->load->OnAdLoadFailed(target->unitId, plan.code, plan.message);
    });
}

void KwaiSimulator::ReqRewardAd(const std::string& unitId,
                                std::shared_ptr<IRewardAdLoadListener> loadListener,
                                std::shared_ptr<IRewardAdListener> adListener) {
    // A shown ad keeps the listener it was loaded with (the play took a copy).
    reward_.unitId = unitId;
    reward_.load = std::move(loadListener);
    reward_.ad = std::move(adListener);
    // The slot must be filled in first, because StartRequest copies the listener and the unit id
    // out of it.
    StartRequest(reward_, scenario_.rewarded, rewardLoads_);
}

void KwaiSimulator::ReqInterstitialAd(const std::string& unitId,
                                      std::shared_ptr<IInterstitialAdLoadListener> loadListener,
                                      std::shared_ptr<IInterstitialAdListener> adListener) {
    interstitial_.unitId = unitId;
    interstitial_.load = std::move(loadListener);
    interstitial_.ad = std::move(adListener);
    StartRequest(interstitial_, scenario_.interstitial, interstitialLoads_);
}

void KwaiSimulator::PlayRewardAd(Activity) {
    // The presenter is shared, so a showing interstitial blocks a rewarded ad too. A blocked ad
    // stays ready.
    if (!reward_.ready || presenter_.Showing()) {
        host::log::Info("Kwai: playRewardAd with {}; nothing played",
                        presenter_.Showing() ? "an ad showing" : "no rewarded ad ready");
        return;
    }
    // The ad is spent even if the show then fails; another needs a new request.
    reward_.ready = false;
    const std::shared_ptr<IRewardAdListener> listener = reward_.ad;
    const sim::ShowOutcome outcome = sim::DecideShow(scenario_.rewarded, rewardShows_++, random_);
    sim::FullscreenPresenter::Events events;
    events.displayed = [listener] {
        if (listener)
            listener->OnAdShow();
    };
    events.displayFailed = [listener] {
        if (listener)
            listener->OnAdShowFailed(kShowFailedCode, "The ad could not be played (simulated)");
    };
    // The reward hangs on finishing, not on closing, so an ad closed early earns nothing.
    events.finished = [listener] {
        if (listener) {
            listener->OnAdPlayComplete();
            listener->OnRewardEarned();
        }
    };
    events.closed = [listener](bool) {
        if (listener)
            listener->OnAdClose();
    };
    presenter_.Show("Kwai", true, scenario_.rewarded.durationSeconds, outcome, std::move(events));
}

void KwaiSimulator::PlayInterstitialAd(Activity) {
    if (!interstitial_.ready || presenter_.Showing()) {
        host::log::Info("Kwai: playInterstitialAd with {}; nothing played",
                        presenter_.Showing() ? "an ad showing" : "no interstitial ready");
        return;
    }
    // Cleared only after both checks pass, as for rewarded ads.
    interstitial_.ready = false;
    const std::shared_ptr<IInterstitialAdListener> listener = interstitial_.ad;
    const sim::ShowOutcome outcome =
        sim::DecideShow(scenario_.interstitial, interstitialShows_++, random_);
    sim::FullscreenPresenter::Events events;
    events.displayed = [listener] {
        if (listener)
            listener->OnAdShow();
    };
    events.displayFailed = [listener] {
        if (listener)
            listener->OnAdShowFailed(kShowFailedCode, "The ad could not be played (simulated)");
    };
    events.finished = [listener] {
        if (listener)
            listener->OnAdPlayComplete();
    };
    events.closed = [listener](bool) {
        if (listener)
            listener->OnAdClose();
    };
    presenter_.Show("Kwai", false, scenario_.interstitial.durationSeconds, outcome,
                    std::move(events));
}

}  // namespace vendors::kwai
