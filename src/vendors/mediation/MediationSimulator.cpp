/*
 * Simulates the mediation SDK by drawing load and show results from a scenario and raising them as
 * signals through a callback queue. Fullscreen ads are single use: a load makes a unit ready, a
 * show spends it and hands its events to a presenter. Banners and MRecs instead run a loop while
 * shown, in which a loaded view pays revenue, waits for the refresh time and loads again. Both
 * paths get their results from StartLoad. Views carry a generation number that makes queued
 * callbacks from before a hide or a newer load do nothing.
 */
#include "vendors/mediation/MediationSimulator.h"

#include "host/core/Log.h"
#include "vendors/sim/Decisions.h"

namespace vendors::mediation {

namespace {

// Wait between a failed banner or MRec load and the next automatic attempt.
constexpr double kBannerRetrySeconds = 10;
// Time from a simulated MRec click to its collapsed event.
constexpr double kMRecCollapseSeconds = 1;

// Picks a format's slot in loads_ and shows_, so the enumerators' values must stay within those
// arrays. The counters are per format, so two rewarded units step through the same script.
size_t Index(MediationSimulator::Format format) {
    return static_cast<size_t>(format);
}

}  // namespace

// Both presenters are built from queue_, which therefore has to be declared before them in the
// class. App-open ads get a presenter of their own, with the last argument fixed to false instead
// of adPages.
MediationSimulator::MediationSimulator(host::Runtime& runtime, sim::MediationScenario scenario,
                                       uint64_t seed, bool adPages)
    : queue_(runtime),
      scenario_(std::move(scenario)),
      random_(seed, "mediation"),
      presenter_(runtime, queue_, adPages),
      appOpenPresenter_(runtime, queue_, false) {}

const char* MediationSimulator::FormatText(Format format) {
    switch (format) {
        case Format::Rewarded:
            return "REWARDED";
        case Format::Interstitial:
            return "INTER";
        case Format::Banner:
            return "BANNER";
        case Format::AppOpen:
            return "APPOPEN";
        case Format::MRec:
            return "MREC";
    }
    // Only a value outside the enumerators gets here.
    return "";
}

const sim::FormatScript& MediationSimulator::ScriptOf(Format format) const {
    switch (format) {
        case Format::Rewarded:
            return scenario_.rewarded;
        case Format::Interstitial:
            return scenario_.interstitial;
        case Format::Banner:
            return scenario_.banner;
        case Format::AppOpen:
            return scenario_.appOpen;
        case Format::MRec:
            return scenario_.mrec;
    }
    return scenario_.rewarded;
}

// Everything that is neither rewarded nor interstitial falls through to the app-open units, so
// callers must not pass a view format.
std::map<std::string, MediationSimulator::FullscreenUnit>& MediationSimulator::FullscreenUnits(
    Format format) {
    return format == Format::Rewarded       ? rewardedUnits_
           : format == Format::Interstitial ? interstitialUnits_
                                            : appOpenUnits_;
}

// Any format but Banner selects the MRec units; only the two view formats belong here.
std::map<std::string, MediationSimulator::ViewUnit>& MediationSimulator::ViewUnits(Format format) {
    return format == Format::Banner ? bannerUnits_ : mrecUnits_;
}

void MediationSimulator::InitializeSdk(const std::string& sdkKey) {
    // initializing_ covers the wait before the queued start runs, so a second call in that time
    // cannot raise sdkInitialized twice.
    if (initializing_ || initialized_) {
        host::log::Warning("Mediation: InitializeSdk called again; the first start stays");
        return;
    }
    if (sdkKey.empty())
        host::log::Warning(
            "Mediation: started without an SDK key; the simulation starts "
            "anyway, the real SDK would not");
    initializing_ = true;
    queue_.After(scenario_.initSeconds, [this] {
        initializing_ = false;
        // Must be set before the signal is raised, because Configuration() returns an empty
        // country code until then.
        initialized_ = true;
        sdkInitialized.Raise(Configuration());
    });
}

void MediationSimulator::SetExtraParameter(const std::string& key, const std::string& value) {
    if (value.empty())
        extras_.erase(key);
    else
        extras_[key] = value;
}

SdkConfiguration MediationSimulator::Configuration() const {
    return initialized_ ? SdkConfiguration{scenario_.countryCode} : SdkConfiguration{};
}

// Asks both presenters, so an app-open ad blocks rewarded and interstitial shows, and the other
// way round.
bool MediationSimulator::IsShowingFullscreen() const {
    return presenter_.Showing() || appOpenPresenter_.Showing();
}

// Draws the whole result now and hands it to done after the drawn latency. Callers keep the unit's
// state themselves; this only advances the format's load counter and the creative number.
void MediationSimulator::StartLoad(
    Format format, const std::string& adUnit,
    std::function<void(bool filled, const AdInfo& ad, const ErrorInfo& error)> done) {
    const sim::FormatScript& script = ScriptOf(format);
    const int index = loads_[Index(format)]++;
    const bool filled = sim::DecideFill(script, index, random_);
    // A null pick is replaced by a default profile, so the code below needs no null checks. The
    // fallback is a local, which is fine because only copies of its values go into the queued
    // callback.
    const sim::NetworkProfile* network = sim::PickNetwork(scenario_.networks, random_);
    const sim::NetworkProfile fallback;
    const sim::NetworkProfile& from = network ? *network : fallback;
    const double latency = sim::DrawLatency(from, random_);
    AdInfo ad;
    ad.adUnitIdentifier = adUnit;
    ad.adFormat = FormatText(format);
    ad.networkName = from.name;
    ad.networkPlacement = from.name + "-" + adUnit;
    // Counts failed loads as well, so the ids of filled ads can have gaps: fill, no fill, fill
    // gives sim-1 and sim-3.
    ad.creativeIdentifier = "sim-" + std::to_string(++creatives_);
    // eCPM is the price of a thousand impressions, so a draw of 12.5 becomes 0.0125 dollars for
    // this one.
    ad.revenue = sim::DrawEcpm(from, random_) / 1000;
    ad.revenuePrecision = from.fixedEcpm ? "publisher_defined" : "exact";
    // Keeps its defaults on a fill. The ad is filled in even on a failure, so done has to go by
    // the flag and not by which argument holds data.
    ErrorInfo error;
    if (!filled) {
        // Mostly nothing to show; now and then the request itself fails.
        const bool timeout = random_.Chance(0.2);
        error.code = timeout ? ErrorCode::NetworkTimeout : ErrorCode::NoFill;
        error.message = timeout ? "The ad request timed out (simulated)"
                                : "No ad to show for this request (simulated)";
        // The same numbers as the NetworkTimeout and NoFill enumerators, reported here as the
        // network's own code.
        error.mediatedNetworkErrorCode = timeout ? -1001 : 204;
        error.mediatedNetworkErrorMessage = from.name + ": " + error.message;
    }
    queue_.After(latency, [filled, ad, error, done = std::move(done)] { done(filled, ad, error); });
}

// A unit is idle, loading or ready. Loading ignores the call, ready announces the ad it already
// holds, and idle starts a real load.
void MediationSimulator::LoadFullscreen(Format format, const std::string& adUnit) {
    FullscreenUnit& unit = FullscreenUnits(format)[adUnit];
    if (unit.loading)
        return;  // the SDK ignores a second load of a unit that is loading
    if (unit.ready) {
        queue_.Soon([this, format, adUnit] {
            const FullscreenUnit& now = FullscreenUnits(format)[adUnit];
            // A show may have spent the ad between the call and this callback; announcing it then
            // would promise an ad that is gone.
            if (!now.ready)
                return;
            if (format == Format::Rewarded)
                rewarded.loaded.Raise(adUnit, now.ad);
            else if (format == Format::Interstitial)
                interstitial.loaded.Raise(adUnit, now.ad);
            else
                appOpen.loaded.Raise(adUnit, now.ad);
        });
        return;
    }
    unit.loading = true;
    StartLoad(format, adUnit,
              [this, format, adUnit](bool filled, const AdInfo& ad, const ErrorInfo& error) {
                  // Looked up again by key, so the callback does not depend on a reference taken
                  // when the load started.
                  FullscreenUnit& now = FullscreenUnits(format)[adUnit];
                  // The state changes before any signal is raised, so a handler can act at once: a
                  // loadFailed handler that calls the load again is not stopped by the loading
                  // check, and a loaded handler can show the ad.
                  now.loading = false;
                  now.ready = filled;
                  if (filled)
                      now.ad = ad;
                  switch (format) {
                      case Format::Rewarded:
                          filled ? rewarded.loaded.Raise(adUnit, ad)
                                 : rewarded.loadFailed.Raise(adUnit, error);
                          break;
                      case Format::Interstitial:
                          filled ? interstitial.loaded.Raise(adUnit, ad)
                                 : interstitial.loadFailed.Raise(adUnit, error);
                          break;
                      default:
                          filled ? appOpen.loaded.Raise(adUnit, ad)
                                 : appOpen.loadFailed.Raise(adUnit, error);
                          break;
                  }
              });
}

// Either reports a refusal on the queue or spends the unit's ad and gives the presenter the events
// to raise. The signals differ by format: app-open ads raise only revenuePaid and hidden.
void MediationSimulator::ShowFullscreen(Format format, const std::string& adUnit,
                                        const std::string& placement) {
    FullscreenUnit& unit = FullscreenUnits(format)[adUnit];
    // Queued so that the caller never receives displayFailed inside its own show call.
    auto failNow = [this, format, adUnit](ErrorCode code, std::string message, AdInfo ad) {
        queue_.Soon([this, format, adUnit, code, message, ad] {
            const ErrorInfo error{code, message, 0, ""};
            if (format == Format::Rewarded)
                rewarded.displayFailed.Raise(adUnit, error, ad);
            else if (format == Format::Interstitial)
                interstitial.displayFailed.Raise(adUnit, error, ad);
            // App-open ads have no display-failed callback; the ad just does not appear.
        });
    };
    // Checked before readiness and before anything is spent, so a unit refused here keeps its
    // loaded ad for a later show.
    if (IsShowingFullscreen()) {
        failNow(ErrorCode::FullscreenAdAlreadyShowing, "Another ad is showing", unit.ad);
        return;
    }
    if (!unit.ready) {
        // Built fresh because unit.ad may still describe an ad that was already shown.
        AdInfo none;
        none.adUnitIdentifier = adUnit;
        none.adFormat = FormatText(format);
        failNow(ErrorCode::FullscreenAdNotReady, "No ad is loaded for this unit", none);
        return;
    }
    // Spent even if the display then fails; the game has to load again before the next show.
    unit.ready = false;
    // A copy, since a new load of this unit may replace unit.ad while this ad is still on screen.
    // The placement goes only into the copy, so it does not stick to the unit.
    AdInfo ad = unit.ad;
    ad.placement = placement;
    const sim::FormatScript& script = ScriptOf(format);
    // Only shows that pass both checks advance the counter, so refused calls do not use up
    // scripted outcomes.
    const sim::ShowOutcome outcome = sim::DecideShow(script, shows_[Index(format)]++, random_);

    sim::FullscreenPresenter::Events events;
    events.displayed = [this, format, adUnit, ad] {
        if (format == Format::Rewarded) {
            rewarded.displayed.Raise(adUnit, ad);
            // Revenue follows the display, so an ad that fails to display pays nothing.
            rewarded.revenuePaid.Raise(adUnit, ad);
        } else if (format == Format::Interstitial) {
            interstitial.displayed.Raise(adUnit, ad);
            interstitial.revenuePaid.Raise(adUnit, ad);
        } else {
            // AppOpenEvents has no displayed signal, so the revenue is the only sign that the ad
            // appeared.
            appOpen.revenuePaid.Raise(adUnit, ad);
        }
    };
    events.displayFailed = [this, format, adUnit, ad] {
        const ErrorInfo error{ErrorCode::DisplayFailed, "The ad could not be shown (simulated)", 0,
                              ""};
        if (format == Format::Rewarded)
            rewarded.displayFailed.Raise(adUnit, error, ad);
        else if (format == Format::Interstitial)
            interstitial.displayFailed.Raise(adUnit, error, ad);
    };
    // The reward depends on finishing. Closing raises hidden in either case, so hidden alone does
    // not mean that a reward was earned.
    events.finished = [this, format, adUnit, ad] {
        if (format == Format::Rewarded)
            rewarded.rewardReceived.Raise(adUnit, Reward{"reward", 1}, ad);
    };
    events.closed = [this, format, adUnit, ad](bool) {
        if (format == Format::Rewarded)
            rewarded.hidden.Raise(adUnit, ad);
        else if (format == Format::Interstitial)
            interstitial.hidden.Raise(adUnit, ad);
        else
            appOpen.hidden.Raise(adUnit, ad);
    };
    // Rewarded and interstitial ads share one presenter; the check at the top keeps the two
    // presenters from showing at the same time.
    sim::FullscreenPresenter& presenter =
        format == Format::AppOpen ? appOpenPresenter_ : presenter_;
    presenter.Show(ad.networkName, format == Format::Rewarded, script.durationSeconds, outcome,
                   std::move(events));
}

bool MediationSimulator::IsRewardedAdReady(const std::string& adUnit) {
    // Uses find, so asking about an unknown unit answers false without creating an entry for it.
    const auto it = rewardedUnits_.find(adUnit);
    return it != rewardedUnits_.end() && it->second.ready;
}
void MediationSimulator::LoadRewardedAd(const std::string& adUnit) {
    LoadFullscreen(Format::Rewarded, adUnit);
}
void MediationSimulator::ShowRewardedAd(const std::string& adUnit, const std::string& placement) {
    ShowFullscreen(Format::Rewarded, adUnit, placement);
}

bool MediationSimulator::IsInterstitialReady(const std::string& adUnit) {
    const auto it = interstitialUnits_.find(adUnit);
    return it != interstitialUnits_.end() && it->second.ready;
}
void MediationSimulator::LoadInterstitial(const std::string& adUnit) {
    LoadFullscreen(Format::Interstitial, adUnit);
}
void MediationSimulator::ShowInterstitial(const std::string& adUnit, const std::string& placement) {
    ShowFullscreen(Format::Interstitial, adUnit, placement);
}

void MediationSimulator::LoadAppOpenAd(const std::string& adUnit) {
    LoadFullscreen(Format::AppOpen, adUnit);
}
bool MediationSimulator::IsAppOpenAdReady(const std::string& adUnit) {
    const auto it = appOpenUnits_.find(adUnit);
    return it != appOpenUnits_.end() && it->second.ready;
}
void MediationSimulator::ShowAppOpenAd(const std::string& adUnit, const std::string& placement) {
    ShowFullscreen(Format::AppOpen, adUnit, placement);
}

// Starts one load for a banner or MRec unit and gives it a new generation. The result and the
// retry both carry that number and are ignored once the unit has moved on.
void MediationSimulator::LoadView(Format format, const std::string& adUnit) {
    ViewUnit& unit = ViewUnits(format)[adUnit];
    if (unit.loading)
        return;
    unit.loading = true;
    const int generation = ++unit.generation;
    StartLoad(
        format, adUnit,
        [this, format, adUnit, generation](bool filled, const AdInfo& ad, const ErrorInfo& error) {
            ViewUnit& now = ViewUnits(format)[adUnit];
            // loading is left alone here: a hide has already cleared it, or a newer load now owns
            // it.
            if (!now.created || now.generation != generation)
                return;
            now.loading = false;
            // The two view kinds have different event types, so a null pointer stands for MRec in
            // the calls below.
            BannerEvents* b = format == Format::Banner ? &banner : nullptr;
            if (!filled) {
                b ? b->loadFailed.Raise(adUnit, error) : mrec.loadFailed.Raise(adUnit, error);
                // Views try again by themselves.
                queue_.After(kBannerRetrySeconds, [this, format, adUnit, generation] {
                    // A hide or a newer load changes the generation and so cancels this retry;
                    // otherwise two load chains could run for one unit.
                    const ViewUnit& later = ViewUnits(format)[adUnit];
                    if (later.created && later.generation == generation && !later.loaded)
                        LoadView(format, adUnit);
                });
                return;
            }
            // Set before PayView, which refuses a unit that is not loaded.
            now.loaded = true;
            now.ad = ad;
            b ? b->loaded.Raise(adUnit, ad) : mrec.loaded.Raise(adUnit, ad);
            // A view that loads before it is first shown waits here unpaid; showing it later
            // starts the payments. The flag is read after the signal, so a handler that hides the
            // view also stops the payment.
            if (now.shown)
                PayView(format, adUnit, now.generation);
        });
}

// One turn of the refresh loop: pay for the ad on screen, wait, then load the next one, whose
// completion calls this again. With a refresh time of 30 seconds and a load that takes 1, payments
// come 31 seconds apart.
void MediationSimulator::PayView(Format format, const std::string& adUnit, int generation) {
    ViewUnit& unit = ViewUnits(format)[adUnit];
    // A hide between queueing and running fails this test. After a quick show, hide and show, only
    // the last show's payment goes through.
    if (!unit.shown || !unit.loaded || unit.generation != generation)
        return;
    const AdInfo ad = unit.ad;
    if (format == Format::Banner)
        banner.revenuePaid.Raise(adUnit, ad);
    else
        mrec.revenuePaid.Raise(adUnit, ad);
    // The next refresh: a new auction, a new ad, paid again.
    queue_.After(ScriptOf(format).refreshSeconds, [this, format, adUnit, generation] {
        ViewUnit& later = ViewUnits(format)[adUnit];
        if (!later.shown || later.generation != generation)
            return;
        // Has to be cleared before the load, because the retry after a failed load runs only while
        // the unit is not loaded; left set, one failed refresh would end the loop.
        later.loaded = false;
        LoadView(format, adUnit);
    });
}

// Creates and loads once per unit; later calls do nothing. The position is ignored.
void MediationSimulator::CreateBanner(const std::string& adUnit, BannerPosition) {
    ViewUnit& unit = bannerUnits_[adUnit];
    if (unit.created)
        return;
    unit.created = true;
    LoadView(Format::Banner, adUnit);
}

void MediationSimulator::ShowBanner(const std::string& adUnit) {
    ViewUnit& unit = bannerUnits_[adUnit];
    if (!unit.created) {
        host::log::Warning("Mediation: ShowBanner for '{}' before CreateBanner; nothing shown",
                           adUnit);
        return;
    }
    if (unit.shown)
        return;
    // Set before the branches below, since PayView and a finishing load both test it.
    unit.shown = true;
    // A loaded ad is paid from the queue, not inside this call. If a load is under way, nothing is
    // started, as its completion pays. Otherwise a load starts at once, and its new generation
    // retires any retry still waiting.
    if (unit.loaded) {
        const int generation = unit.generation;
        queue_.Soon([this, adUnit, generation] { PayView(Format::Banner, adUnit, generation); });
    } else if (!unit.loading) {
        LoadView(Format::Banner, adUnit);
    }
}

// Stops payments and refreshes but keeps the unit created. Hiding a view that is not shown changes
// nothing, so a first load under way carries on.
void MediationSimulator::HideBanner(const std::string& adUnit) {
    ViewUnit& unit = bannerUnits_[adUnit];
    if (!unit.shown)
        return;
    unit.shown = false;
    // The refresh loop stops; what is loaded stays for the next show.
    ++unit.generation;
    // The result of a load under way will be dropped, so the flag must be cleared here or the next
    // show would wait for it forever. For example, a load of generation 4 is dropped after a hide
    // makes it 5, and the next show loads as 6.
    unit.loading = false;
}

// Follows the banner rules, but in its own map, so a banner and an MRec with the same id do not
// affect each other.
void MediationSimulator::CreateMRec(const std::string& adUnit, BannerPosition) {
    ViewUnit& unit = mrecUnits_[adUnit];
    if (unit.created)
        return;
    unit.created = true;
    LoadView(Format::MRec, adUnit);
}

void MediationSimulator::ShowMRec(const std::string& adUnit) {
    ViewUnit& unit = mrecUnits_[adUnit];
    if (!unit.created) {
        host::log::Warning("Mediation: ShowMRec for '{}' before CreateMRec; nothing shown", adUnit);
        return;
    }
    if (unit.shown)
        return;
    unit.shown = true;
    // The same three cases as for banners: pay what is loaded, leave a running load to pay when it
    // completes, or start one.
    if (unit.loaded) {
        const int generation = unit.generation;
        queue_.Soon([this, adUnit, generation] { PayView(Format::MRec, adUnit, generation); });
    } else if (!unit.loading) {
        LoadView(Format::MRec, adUnit);
    }
}

void MediationSimulator::HideMRec(const std::string& adUnit) {
    ViewUnit& unit = mrecUnits_[adUnit];
    if (!unit.shown)
        return;
    unit.shown = false;
    // Cancels the queued payment, refresh, retry and load result in one step, since each of them
    // compares its generation.
    ++unit.generation;
    unit.loading = false;
}

// Simulates a tap on a visible, loaded MRec; in any other state nothing is raised, and an unknown
// unit is not created.
void MediationSimulator::ClickMRec(const std::string& adUnit) {
    const auto it = mrecUnits_.find(adUnit);
    if (it == mrecUnits_.end() || !it->second.shown || !it->second.loaded)
        return;
    // Copied so that clicked, expanded and collapsed all name the same ad, even if a refresh
    // replaces it within the second. The collapse is still raised if the view is hidden meanwhile.
    const AdInfo ad = it->second.ad;
    queue_.Soon([this, adUnit, ad] {
        mrec.clicked.Raise(adUnit, ad);
        mrec.expanded.Raise(adUnit, ad);
    });
    queue_.After(kMRecCollapseSeconds, [this, adUnit, ad] { mrec.collapsed.Raise(adUnit, ad); });
}

void MediationSimulator::ShowMediationDebugger() {
    ++debuggerShown_;
    std::string networks;
    // The separator is left out while the list is empty, so two networks named A and B print as
    // "A, B".
    for (const sim::NetworkProfile& n : scenario_.networks)
        networks += (networks.empty() ? "" : ", ") + n.name;
    host::log::Info("Mediation debugger: simulated SDK, {}, networks {}",
                    initialized_ ? "started" : "not started", networks);
}

}  // namespace vendors::mediation
