/*
 * Keeps the player's place in the level list and turns it into loaded scenes. Both constructors
 * end in Start, which checks the list, restores the saved number and calls LoadLevel. ReportResult
 * then drives progress: a restart loads again at once, while a win raises and saves the number but
 * leaves the next load to a later LoadLevel call. Event handlers run inside these calls, after the
 * state they may read has been set.
 */
#include "puzzle/services/GamePlayService.h"

#include <limits>

#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/device/Preferences.h"
#include "host/scene/SceneManager.h"

namespace Core::Services::GamePlay {

using ::GamePlay::Data::LevelData;
using ::GamePlay::Data::LevelDataScriptable;

namespace {
// A failed load gives an empty list, which Start lets through its length check; LoadLevel then
// logs it and loads nothing.
std::vector<LevelData> LoadList(const std::filesystem::path& root) {
    std::string error;
    auto list = LevelDataScriptable::Load(root, GamePlayService::kLevelListName, error);
    if (!list) {
        host::log::Error("Level list {} cannot be loaded: {}", GamePlayService::kLevelListName,
                         error);
        return {};
    }
    return std::move(list->levelData);
}
}  // namespace

GamePlayService::GamePlayService(host::Runtime& runtime, host::Preferences& preferences,
                                 const std::filesystem::path& resourcesRoot)
    : runtime_(runtime),
      preferences_(preferences),
      random_(::GamePlay::Random::SeedFor(::GamePlay::RandomStream::GamePlayService)) {
    Start(LoadList(resourcesRoot), (resourcesRoot / kLevelListName).string());
}

GamePlayService::GamePlayService(host::Runtime& runtime, host::Preferences& preferences,
                                 std::vector<LevelData> levels)
    : runtime_(runtime),
      preferences_(preferences),
      random_(::GamePlay::Random::SeedFor(::GamePlay::RandomStream::GamePlayService)) {
    Start(std::move(levels), kLevelListName);
}

void GamePlayService::Start(std::vector<LevelData> levels, const std::string& source) {
    inputEnabled_ = true;
    // A short list has no levels to replay once the player is past its end;
    // refuse it here rather than fail on some later win.
    if (!levels.empty() && levels.size() < kMinLevelCount) {
        host::log::Error("Level list {} rejected: it holds {} levels, at least {} are needed",
                         source, levels.size(), kMinLevelCount);
        levels.clear();
    }
    levels_ = std::move(levels);
    if (preferences_.HasKey(kLastLevelKey)) {
        // Held to a sane range: a hand-edited file must not make the next
        // win overflow. Below 1 is not a level: level 1.
        levelNumber_ = preferences_.GetIntInRange(kLastLevelKey, 1, 1, kMaxLevelNumber);
    } else {
        preferences_.SetInt(kLastLevelKey, 1);
        levelNumber_ = 1;
    }
    LoadLevel();
}

void GamePlayService::LoadLevel() {
    inputEnabled_ = true;
    levelCompleted_ = false;
    if (levels_.empty()) {
        host::log::Error("No level to load: the level list {} is missing or was rejected",
                         kLevelListName);
        return;
    }
    // Counted per load, so a restart or a replay adds one too, while an empty list has returned
    // above uncounted. The value read is held one below the int32 maximum so that adding 1 cannot
    // overflow.
    preferences_.SetInt(kLevelAttemptCountKey,
                        preferences_.GetIntInRange(kLevelAttemptCountKey, 0, 0,
                                                   std::numeric_limits<int32_t>::max() - 1) +
                            1);

    const int count = static_cast<int>(levels_.size());
    // The number serves as the index unchanged: with 10 levels, number 9 plays index 9, the last,
    // and number 10 is the first to get a random pick.
    int index = levelNumber_;
    if (index > count - 1) {
        // Past the end: replay a level between the fourth and the one before
        // the last, a new pick on every load.
        index = random_.Range(3, count - 1);
    }
    currentIndex_ = index;
    currentLevel_ = levels_[static_cast<size_t>(index)];
    runtime_.Scenes().LoadScene(currentLevel_.scene);

    // Unpaused and timed before the event, so LevelLoaded handlers see a running level and its
    // load time.
    isPaused_ = false;
    loadTime_ = runtime_.Time().time;
    levelLoaded_.Invoke(this);
}

void GamePlayService::ReportResult(LevelResult result) {
    // Set before the event, so handlers find the game paused; on a restart LoadLevel lifts it
    // again once it has a level.
    isPaused_ = true;
    switch (result) {
        case LevelResult::Restart:
            LoadLevel();
            return;
        case LevelResult::Complete:
            inputEnabled_ = false;
            levelCompleted_ = true;
            // The next load counts up from 0, so the new level starts at attempt 1.
            preferences_.SetInt(kLevelAttemptCountKey, 0);
            if (levelNumber_ < kMaxLevelNumber)
                levelNumber_ += 1;
            // Saved before the event: handlers already read the next LevelNumber, while
            // CurrentLevel is still the level just won.
            preferences_.SetInt(kLastLevelKey, levelNumber_);
            levelResultChanged_.Invoke(this, LevelResult::Complete);
            return;
        case LevelResult::Fail:
            levelResultChanged_.Invoke(this, LevelResult::Fail);
            return;
    }
}

void GamePlayService::RaiseBoardSettled() {
    boardSettled_.Invoke(this);
}

void GamePlayService::RaiseMoveMade() {
    moveMade_.Invoke(this);
}

void GamePlayService::RaiseVehicleCompleted(const host::Vec3& position) {
    vehicleCompleted_.Invoke(this, position);
}

void GamePlayService::PreviousLevel() {
    if (levelNumber_ != 1) {
        levelNumber_ -= 1;
        LoadLevel();
    }
}

void GamePlayService::NextLevel() {
    // Stays put on the last index: with 10 levels, number 9 does nothing. Like PreviousLevel it
    // changes the number in memory only; the saved one moves on a win.
    if (static_cast<int32_t>(levels_.size()) != levelNumber_ + 1) {
        levelNumber_ += 1;
        LoadLevel();
    }
}

}  // namespace Core::Services::GamePlay
