/*
 * Runs the game frame by frame through its launch, its levels and its result pages, and builds a
 * JSON report of what was played and earned. Each pass of the main loop first settles the press
 * still waiting for an answer, then looks for a level load, then lets the bot act on an ad, a page
 * or the board, and last steps the runtime, which takes in the queued taps. The current Level and
 * the pending Press carry the state from frame to frame. When a level ends, the money it moved is
 * compared with the grants worked out from its record.
 */
#include "app/PagePlayer.h"

#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "app/Autoplayer.h"
#include "app/FramePacer.h"
#include "app/GameScene.h"
#include "app/GameSession.h"
#include "app/LevelFlow.h"
#include "app/PageRewards.h"
#include "app/ReportStream.h"
#include "config/I18NManager.h"
#include "config/LanguageType.h"
#include "framework/core/Nectra.h"
#include "framework/data/PlayerData.h"
#include "framework/widgets/Button.h"
#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/physics/PointerInput.h"
#include "host/scene/SceneManager.h"
#include "host/ui/RectTransform.h"
#include "puzzle/control/SortController.h"
#include "puzzle/services/GamePlayService.h"
#include "screens/hud/GamePlayScreen.h"
#include "screens/launch/GameLaunch.h"
#include "screens/launch/LoadingUI.h"
#include "screens/results/LoseScreen.h"
#include "screens/results/WinScreen.h"
#include "vendors/sim/AdPage.h"

namespace app {

using GamePlay::Components::SortController;
using nlohmann::json;
using Screens::Results::LoseScreen;
using Screens::Results::ResultGate;
using Screens::Results::WinScreen;
using Tessora::Data::PlayerData;

namespace {

// A page has popped in (0.35 s) well before this; the bot then taps.
constexpr int kPageSettleFrames = 36;
// A tap that changed nothing after this long is tried again.
constexpr int kTapAnswerFrames = 90;
// Counts the first tap too: the bot taps once, taps again after each of two unanswered waits, and
// gives up when the third wait runs out.
constexpr int kMaxTapTries = 3;
// An ad that never answers: the bot stops waiting and records it.
constexpr int64_t kAdWaitFrames = 60 * 120;
constexpr int kReviveMoves = 10;
// A finished ad page is closed with a tap, tried again this often.
constexpr int kAdCloseRetryFrames = 30;
constexpr std::chrono::milliseconds kStartUpFrameWait{2};

// The result page up now, if any.
struct PageView {
    ResultPage kind = ResultPage::Win;
    Tessora::Page::PageBase* page = nullptr;
    const ResultGate* gate = nullptr;
    int32_t reward = 0;
};

// A page can still be found by name after it was closed or hidden, so both are checked before it
// counts as up. The win page is looked for first. One LoseScreen serves as two pages: it is the
// revive page while its revive layout is active and the lose page otherwise, and it is ignored
// until it has a fail type.
std::optional<PageView> ResultPageUp() {
    if (auto* win = dynamic_cast<WinScreen*>(Tessora::Nectra::GetPage("WinScreen"));
        win && !win->IsClosed && win->Node().ActiveInHierarchy())
        return PageView{ResultPage::Win, win, &win->Gate(), win->reward};
    if (auto* lose = dynamic_cast<LoseScreen*>(Tessora::Nectra::GetPage("LoseScreen"));
        lose && !lose->IsClosed && lose->Node().ActiveInHierarchy() && lose->FailType()) {
        const bool revive = lose->ReviveLayout() && lose->ReviveLayout()->ActiveInHierarchy();
        return PageView{revive ? ResultPage::Revive : ResultPage::Lose, lose, &lose->Gate(),
                        lose->reward};
    }
    return std::nullopt;
}

// Where a finger presses a control: the middle of its rect on the screen.
std::optional<host::Vec2> ControlPoint(const Tessora::Page::PageBase& page, PageButton button) {
    const host::Node* node = page.Node().Find(ControlPath(button));
    if (!node || !node->ActiveInHierarchy())
        return std::nullopt;
    const auto* rect = node->GetComponent<host::RectTransform>();
    if (!rect)
        return std::nullopt;
    // Corners 0 and 2 lie opposite each other, so their mean is the middle: corners at (100, 200)
    // and (300, 260) give a tap at (200, 230).
    const auto corners = rect->WorldCorners();
    return host::Vec2((corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2);
}

// In a window a shown ad is the simulated ad page; a person closes it once
// its countdown has run out, and so does the bot. True when it tapped.
bool CloseFinishedAdPage(const host::Runtime& runtime, host::PointerInput& input) {
    const host::Node* node = runtime.Find(vendors::sim::AdPage::kNodeName);
    const auto* ad = node ? node->GetComponent<vendors::sim::AdPage>() : nullptr;
    if (!ad || !ad->Finished())
        return false;
    const host::Node* close = node->Find(vendors::sim::AdPage::kCloseButtonPath);
    const auto* rect = close ? close->GetComponent<host::RectTransform>() : nullptr;
    if (!rect)
        return false;
    const auto corners = rect->WorldCorners();
    const host::Vec2 point((corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2);
    input.QueuePress(point);
    input.QueueRelease(point);
    return true;
}

// True for as long as the ad's node exists, countdown included, whereas CloseFinishedAdPage acts
// only once the ad has finished.
bool AdPageUp(const host::Runtime& runtime) {
    return runtime.Find(vendors::sim::AdPage::kNodeName) != nullptr;
}

bool Launched(const host::Runtime& runtime) {
    // The launch flag alone is not enough: the loading screen must be gone as well before the run
    // starts to play and to count money.
    const auto* launch = GameScene::Launch(runtime);
    return launch && launch->IsLaunched && !Screens::Launch::LoadingUI::Instance();
}

// The level being played and what happened on its pages.
struct Level {
    json entry;
    int64_t startFrame = 0;
    double startTime = 0;
    int64_t moneyBefore = 0;
    int revives = 0;
    bool pagePressed = false;  // a press that loads a level was made
    // Counted here rather than read from the flow, which starts over the
    // moment a page loads the next level.
    int vehicles = 0;
    int movesUsed = 0;
};

// One press on a result page, until its answer.
struct Press {
    PageButton button = PageButton::Next;
    ResultPage page = ResultPage::Win;
    // Followed only while this page is still the one that is up; otherwise it serves for
    // comparison alone, as the page may be gone.
    const Tessora::Page::PageBase* target = nullptr;
    uint64_t round = 0;
    int64_t frame = 0;
    int tries = 0;
    int32_t reward = 0;
    // Once set, the short wait for a tap's answer no longer applies and the much longer wait for
    // an ad does, so a running video is not tapped over.
    bool adStarted = false;
};

}  // namespace

json CountAnalyticsEvents(const std::vector<std::filesystem::path>& logs) {
    json counts = json::object();
    std::map<std::string, int64_t> byName;
    for (const auto& log : logs) {
        std::ifstream in(log);
        std::string line;
        while (std::getline(in, line)) {
            // With exceptions turned off, a line that cannot be parsed comes back as a discarded
            // value, so a half-written last line does not end the count.
            const json record = json::parse(line, nullptr, false);
            if (record.is_discarded() || !record.is_object() || record.value("kind", "") != "track")
                continue;
            ++byName[record.value("name", "")];
        }
    }
    // Names are added up over all the logs: two "a" events in one file and three in the next give
    // a single count of 5.
    for (const auto& [name, count] : byName)
        counts[name] = count;
    return counts;
}

PlayResult PlayThroughPages(GameSession& session, const PagePlaySettings& settings) {
    PlayResult result;
    result.report = {
        {"seed", session.Seed()}, {"played", 0}, {"completed", 0}, {"interrupted", false}};
    // Level records go to the stream or into the report, not both; with a stream the report has no
    // "levels" key.
    const bool keepLevels = !settings.stream && settings.keepLevels;
    if (keepLevels)
        result.report["levels"] = json::array();
    // Without a quit flag this is always false, and the run ends only by its other limits. The
    // flag is read afresh on each call, so it may be set from another thread.
    auto stopping = [quit = settings.quit] { return quit && quit->load(); };
    RunStart start(stopping);
    auto* service = start.Begin(session, result);
    if (!service)
        return result;
    host::Runtime& runtime = session.Runtime();
    LevelFlow flow(*service);
    flow.Begin();
    std::optional<Autoplayer> bot;
    // The bot makes the presses and brings about the level records. Without it the loop still
    // steps frames, calls the hooks and fills in the summary.
    if (settings.bot)
        bot.emplace(runtime, session.Seed(), settings.input);
    std::unique_ptr<host::PointerInput> ownInput;
    host::PointerInput* input = settings.input;
    if (!input) {
        ownInput = std::make_unique<host::PointerInput>(runtime);
        input = ownInput.get();
    }
    // Page choices draw from a generator of their own, so the number of random draws made while
    // playing the board does not shift them. The same seed gives the same sequence of draws here.
    std::mt19937_64 policy(session.Seed() ^ 0x9A6E5u);
    using Core::Services::GamePlay::IGamePlayService;
    Level level;
    std::vector<host::Subscription> counting;
    // The handlers hold a reference to level, which startLevel assigns to but does not replace, so
    // they go on counting into the current level. The subscriptions are declared after level and
    // so are released before it.
    counting.push_back(service->VehicleCompleted().Subscribe(
        [&level](IGamePlayService*, const host::Vec3&) { ++level.vehicles; }));
    counting.push_back(
        service->MoveMade().Subscribe([&level](IGamePlayService*) { ++level.movesUsed; }));

    FramePacer pacer(settings.fast);
    int64_t frame = 0, played = 0, completed = 0, pageGrants = 0;
    int64_t runMoneyStart = 0;
    bool launched = false, finished = false, anyBoard = false;
    std::optional<Press> press;
    std::optional<int64_t> pageSeenFrame;
    int adsNotWatchedHere = 0;
    uint64_t loads = flow.LoadedEvents();
    bool balanceHolds = true;

    // Opens a new record and drops whatever press or page timing belonged to the level before. The
    // money is read here, so a grant that arrives later counts towards this level.
    auto startLevel = [&] {
        level = Level{};
        level.startFrame = frame;
        level.startTime = runtime.Time().time;
        level.moneyBefore = PlayerData::GetMoney();
        const auto& data = service->CurrentLevel();
        level.entry = {{"levelNumber", service->LevelNumber()},
                       {"index", service->CurrentLevelIndex()},
                       {"scene", data.scene},
                       {"matchingPassengers", data.matchingPassengerCount},
                       {"result", nullptr},
                       {"page", nullptr},
                       {"presses", json::array()},
                       {"revives", 0},
                       {"vehicles", 0},
                       {"moveCount", data.moveCount}};
        press.reset();
        pageSeenFrame.reset();
        adsNotWatchedHere = 0;
        if (bot)
            bot->Reset();
    };
    // The level ended (a page loaded the next one, or the bot gave up):
    // its record, with the money it moved and what the pages should have paid.
    auto record = [&](const char* fallbackResult) {
        // The result stays as the page or the bot set it; the fallback fills in only a result that
        // is still null.
        json& e = level.entry;
        if (e["result"].is_null())
            e["result"] = fallbackResult;
        e["revives"] = level.revives;
        e["vehicles"] = level.vehicles;
        e["movesUsed"] = level.movesUsed;
        e["frames"] = frame - level.startFrame;
        e["seconds"] = runtime.Time().time - level.startTime;
        e["moneyBefore"] = level.moneyBefore;
        e["moneyAfter"] = PlayerData::GetMoney();
        // GrantsOf reads "vehicles" and "presses" from this entry, so the counters have to be
        // copied in before this call.
        const int64_t expected = GrantsOf(e);
        e["expectedGrant"] = expected;
        // If the balance went from 500 to 2620, the level moved 2120, and the grants must come to
        // exactly that. One level that differs makes the check fail for the whole run, but play
        // goes on.
        const int64_t moved = e["moneyAfter"].get<int64_t>() - level.moneyBefore;
        e["balanceHolds"] = moved == expected;
        if (moved != expected) {
            balanceHolds = false;
            host::log::Error(
                "Autoplay: level {} moved the balance by {} but its grants add up to "
                "{}; the run's balance check fails",
                e["levelNumber"].get<int>(), moved, expected);
        }
        pageGrants += expected;
        ++played;
        if (e["result"] == "Complete")
            ++completed;
        host::log::Info("Level {}: {} on {} after {} presses, money {} -> {}",
                        e["levelNumber"].get<int>(), e["result"].get<std::string>(),
                        e["page"].is_null() ? "no page" : e["page"].get<std::string>(),
                        e["presses"].size(), level.moneyBefore, e["moneyAfter"].get<int64_t>());
        if (settings.stream)
            settings.stream->AddLevel(e);
        else if (keepLevels)
            result.report["levels"].push_back(e);
        // True tells the caller to stop. With attempts set to 3 the third record returns true;
        // with no attempts set it is always false.
        return settings.attempts && played >= *settings.attempts;
    };

    while (!stopping()) {
        // Tested before the step, so a limit of 100 steps exactly 100 frames. Reaching it counts
        // as a finished run, not an interrupted one.
        if (settings.frameLimit && frame >= *settings.frameLimit) {
            finished = true;
            break;
        }
        if (settings.beforeFrame)
            settings.beforeFrame(frame);
        // Happens once. The load count and the balance are taken at this point, so loads and money
        // from the launch itself are not charged to the first level.
        if (!launched && Launched(runtime)) {
            launched = true;
            runMoneyStart = PlayerData::GetMoney();
            loads = flow.LoadedEvents();
            startLevel();
            host::log::Info("Autoplay: the game has launched after {} frames; playing", frame);
        }
        if (launched) {
            const std::optional<PageView> page = ResultPageUp();
            // Kept from before the answer is handled, since press may be cleared below. The frame
            // that clears it must still not read or tap the page it was made on.
            const bool pressPending = press.has_value();
            if (press) {
                // Waiting for what the press did.
                const bool samePage = page && page->page == press->target;
                // A page that has gone, or given way to another, counts as having answered, just
                // like one whose gate says it is finishing. In the branches below that see any
                // other state, the target is therefore the page now up and can be followed.
                const ResultGate::State gate =
                    samePage ? page->gate->Current() : ResultGate::State::Finishing;
                if (gate == ResultGate::State::AwaitingAd)
                    press->adStarted = true;
                json& presses = level.entry["presses"];
                const bool ad = IsAdButton(press->button);
                if (gate == ResultGate::State::Finishing) {
                    presses.back()["outcome"] = ad ? "watched" : "pressed";
                    if (press->button == PageButton::Revive) {
                        ++level.revives;
                        // A revive carries on the same level, so the flow is told to go on and the
                        // page and result are cleared. The next page then writes its own: a level
                        // that ran out of moves and was then won ends as "Complete".
                        flow.Continue(kReviveMoves);
                        level.entry["page"] = nullptr;
                        level.entry["result"] = nullptr;
                    } else {
                        // Marks the coming load as this level's end. It is set before the load
                        // count is compared further down, so an answer and its load seen in the
                        // same frame still give a record.
                        level.pagePressed = true;
                    }
                    press.reset();
                    pageSeenFrame.reset();
                    adsNotWatchedHere = 0;
                } else if (ad && gate == ResultGate::State::Open &&
                           (press->adStarted ||
                            (frame - press->frame > 2 &&
                             Tessora::Nectra::Pages().IsPageOpen("TipLayer")))) {
                    // Back open, or the ad-failure tip: the video was not watched.
                    presses.back()["outcome"] = "not watched";
                    ++adsNotWatchedHere;
                    press.reset();
                    pageSeenFrame = frame - kPageSettleFrames;  // choose again at once
                } else if (!press->adStarted && frame - press->frame > kTapAnswerFrames) {
                    // A missed tap counts like an unwatched ad, so ChooseButton leaves the ad
                    // buttons alone for the rest of this page.
                    if (++press->tries >= kMaxTapTries) {
                        host::log::Error(
                            "Autoplay: {} on {} did not take after {} taps; the bot "
                            "tries another choice",
                            ToString(press->button), ToString(press->page), press->tries);
                        presses.back()["outcome"] = "tap missed";
                        ++adsNotWatchedHere;
                        press.reset();
                    } else if (const auto point = ControlPoint(*press->target, press->button)) {
                        input->QueuePress(*point);
                        input->QueueRelease(*point);
                        // Starts the wait again from this tap. When the control cannot be found
                        // the old frame stays, and the next frame uses up another try.
                        press->frame = frame;
                    }
                } else if (press->adStarted && frame - press->frame > kAdWaitFrames) {
                    presses.back()["outcome"] = "no answer";
                    press.reset();
                }
            }
            bool levelChanged = false;
            if (flow.LoadedEvents() != loads) {
                levelChanged = true;
                loads = flow.LoadedEvents();
                // A page's level load ends the level; any other (a key, the
                // settings' restart) drops it unrecorded.
                if (level.pagePressed) {
                    if (record("Unknown")) {
                        finished = true;
                        break;
                    }
                } else {
                    host::log::Info(
                        "Autoplay: level {} was loaded from outside; the level being "
                        "played is not recorded",
                        service->LevelNumber());
                }
                startLevel();
            }
            // A press answered this frame leaves its page on the way out.
            if (levelChanged || pressPending) {
                // Nothing more this frame.
            } else if (AdPageUp(runtime)) {
                // An ad over everything: nothing else can be tapped until it goes.
                if (bot && frame % kAdCloseRetryFrames == 0)
                    CloseFinishedAdPage(runtime, *input);
            } else if (page && page->gate->Current() == ResultGate::State::Finishing) {
                // A page popping out after its answer: nothing to read or tap.
            } else if (page && bot) {
                if (!pageSeenFrame)
                    pageSeenFrame = frame;
                // Filled in the first time the page is seen, before any button is tapped, so the
                // level has a result even if the press is never answered.
                if (level.entry["page"].is_null()) {
                    level.entry["page"] = std::string(ToString(page->kind));
                    level.entry["result"] = page->kind == ResultPage::Win    ? "Complete"
                                            : page->kind == ResultPage::Lose ? "Fail"
                                                                             : "OutOfMoves";
                }
                if (frame - *pageSeenFrame >= kPageSettleFrames &&
                    page->gate->Current() == ResultGate::State::Open) {
                    const PageButton button =
                        ChooseButton(page->kind, adsNotWatchedHere, level.revives, policy);
                    // With no point the control is not on screen yet; nothing is recorded and a
                    // choice is made again next frame, with a fresh random draw.
                    if (const auto point = ControlPoint(*page->page, button)) {
                        // The page's reward, as the bot's own sum says it must be.
                        const auto& data = service->CurrentLevel();
                        const int64_t expected =
                            page->kind == ResultPage::Win
                                ? WinReward(service->LevelNumber(), data.matchingPassengerCount)
                                : FailReward(service->LevelNumber(), data.matchingPassengerCount);
                        // A mismatch is logged and play goes on. The record keeps both numbers,
                        // and GrantsOf uses the expected one, so a page that pays something else
                        // also shows up in the balance check.
                        if (expected != page->reward)
                            host::log::Error(
                                "Autoplay: {} shows a reward of {} where {} is due "
                                "on level {}",
                                ToString(page->kind), page->reward, expected,
                                service->LevelNumber());
                        json entry = {{"page", std::string(ToString(page->kind))},
                                      {"button", std::string(ToString(button))},
                                      {"reward", expected},
                                      {"pageReward", page->reward},
                                      {"outcome", nullptr}};
                        if (IsAdButton(button))
                            entry["placement"] = std::string(Placement(button));
                        level.entry["presses"].push_back(std::move(entry));
                        input->QueuePress(*point);
                        input->QueueRelease(*point);
                        press = Press{button, page->kind, page->page,   page->gate->Round(),
                                      frame,  0,          page->reward, false};
                    }
                }
            } else if (bot && !page) {
                pageSeenFrame.reset();
                // Once the level is decided the board is left alone until its page appears.
                if (!flow.Decided()) {
                    const bool stuck = bot->BeforeFrame(flow) == Autoplayer::Status::Stuck;
                    // Counted from the level's start, with time on pages and revives included. The
                    // default of 216000 frames is an hour at 60 frames a second.
                    const bool tooLong = frame - level.startFrame >= settings.frameCapPerLevel;
                    if (stuck || tooLong) {
                        host::log::Warning("Autoplay: {} on level {}; starting it again",
                                           stuck ? "no move left" : "the level took too long",
                                           service->LevelNumber());
                        level.entry["result"] = "GaveUp";
                        if (record("GaveUp")) {
                            finished = true;
                            break;
                        }
                        service->LoadLevel();
                        // Read again after the load, so that a restart made by the bot is not
                        // taken next frame for one from outside.
                        loads = flow.LoadedEvents();
                        startLevel();
                    }
                }
            }
        }
        runtime.Step(pacer.Next(runtime));
        ++frame;
        // The start-up reads the asset package on a worker thread; a fast
        // run gives it real time, so the launch takes the game time it would
        // on a device instead of racing ahead of the disk. After the last
        // frame of a run nothing waits for it.
        const bool lastFrame = settings.frameLimit && frame >= *settings.frameLimit;
        if (settings.fast && !launched && !lastFrame)
            std::this_thread::sleep_for(kStartUpFrameWait);
        // The count has already gone up: the first pass calls beforeFrame with 0 and afterFrame
        // with 1.
        if (settings.afterFrame)
            settings.afterFrame(frame);
        // Once a board has been found the search is skipped for the rest of the run. The test
        // below looks at one single frame, and a scene load still pending then lets the run go on.
        anyBoard = anyBoard || SortController::Find(runtime);
        if (!anyBoard && frame == kFramesForABoard && !runtime.Scenes().HasPendingLoad()) {
            host::log::Error(
                "Level {}: its board scene {} did not load; nothing to play, "
                "stopping",
                service->LevelNumber(), service->CurrentLevel().scene);
            result.started = false;
            break;
        }
    }
    if (!launched && !stopping() && !finished)
        host::log::Error("Autoplay: the game never launched; nothing was played");
    result.report["played"] = played;
    result.report["completed"] = completed;
    // A run that reached its attempts or its frame limit is not interrupted, even if the quit flag
    // was set in the meantime.
    result.interrupted = !finished && stopping();
    result.report["interrupted"] = result.interrupted;
    result.report["launched"] = launched;
    const int64_t balance = PlayerData::GetMoney();
    result.report["finalBalance"] = balance;
    // "levelsHold" compares level by level, while "holds" also needs the money gained over the run
    // to equal the sum of the recorded grants. The total can thus fail where each level passes,
    // when money moved outside the recorded levels.
    result.report["balanceCheck"] = {
        {"moneyAtStart", runMoneyStart},
        {"moneyGained", balance - runMoneyStart},
        {"grants", pageGrants},
        {"levelsHold", balanceHolds},
        {"holds", balanceHolds && balance - runMoneyStart == pageGrants}};
    result.report["Vovuro_RvCount"] = PlayerData::GetRvCount();
    result.report["Vovuro_IntCount"] = PlayerData::GetIntCount();
    result.report["Vovuro_AdAmount"] = PlayerData::GetAdAmount();
    result.report["language"] =
        std::string(Tessora::Cfg::LanguageTypeName(Tessora::Cfg::I18NManager::Current()));
    result.report["zel_newtxui"] = PlayerData::GetNewTxUi();
    if (!settings.analyticsLogs.empty())
        result.report["analyticsEvents"] = CountAnalyticsEvents(settings.analyticsLogs);
    result.frames = frame;
    return result;
}

}  // namespace app
