#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "puzzle/data/Random.h"
#include "puzzle/services/IGamePlayService.h"

namespace host {
class Preferences;
class Runtime;
}  // namespace host

namespace Core::Services::GamePlay {

// Level progression: which level is played, the saved level number and the
// attempt counter; loads the level's board scene and carries the board's
// events to the screens.
class GamePlayService : public IGamePlayService {
  public:
    static constexpr const char* kLevelListName = "LevelData_Ordered";
    // Fewer leave no levels to replay at random after the last one.
    static constexpr size_t kMinLevelCount = 4;
    // Past the list the game replays earlier levels; the number only counts on.
    static constexpr int32_t kMaxLevelNumber = 1'000'000;
    static constexpr const char* kLastLevelKey = "LastLevel";
    static constexpr const char* kLevelAttemptCountKey = "LevelAttemptCount";

    // Loads "<resourcesRoot>/LevelData_Ordered.json", then the saved level.
    GamePlayService(host::Runtime& runtime, host::Preferences& preferences,
                    const std::filesystem::path& resourcesRoot);
    // The same with a level list already in memory (tools, tests).
    GamePlayService(host::Runtime& runtime, host::Preferences& preferences,
                    std::vector<::GamePlay::Data::LevelData> levels);

    void SetPaused(bool paused) override { isPaused_ = paused; }
    bool IsPaused() const override { return isPaused_; }
    const ::GamePlay::Data::LevelData& CurrentLevel() const override { return currentLevel_; }
    int32_t LevelNumber() const override { return levelNumber_; }
    void LoadLevel() override;
    void ReportResult(LevelResult result) override;
    void RaiseBoardSettled() override;
    void RaiseMoveMade() override;
    void RaiseVehicleCompleted(const host::Vec3& position) override;
    bool IsInputEnabled() const override { return inputEnabled_; }
    void SetInputEnabled(bool enabled) override { inputEnabled_ = enabled; }
    bool IsLevelCompleted() const override { return levelCompleted_; }
    void PreviousLevel() override;
    void NextLevel() override;

    LevelResultEvent& LevelResultChanged() override { return levelResultChanged_; }
    PlainEvent& BoardSettled() override { return boardSettled_; }
    PlainEvent& LevelLoaded() override { return levelLoaded_; }
    PlainEvent& MoveMade() override { return moveMade_; }
    PositionEvent& VehicleCompleted() override { return vehicleCompleted_; }

    // --- read-only, for tools and the bot ---
    const std::vector<::GamePlay::Data::LevelData>& Levels() const { return levels_; }
    // False when the level list was missing or rejected; nothing loads then.
    bool HasLevels() const { return !levels_.empty(); }
    // List index of the level being played (-1 before the first load).
    int CurrentLevelIndex() const { return currentIndex_; }
    double LevelLoadTime() const { return loadTime_; }

  private:
    void Start(std::vector<::GamePlay::Data::LevelData> levels, const std::string& source);

    host::Runtime& runtime_;
    host::Preferences& preferences_;
    ::GamePlay::RandomSource random_;
    bool isPaused_ = false;
    std::vector<::GamePlay::Data::LevelData> levels_;
    ::GamePlay::Data::LevelData currentLevel_;
    int currentIndex_ = -1;
    int32_t levelNumber_ = 1;
    bool inputEnabled_ = true;
    bool levelCompleted_ = false;
    double loadTime_ = 0;

    LevelResultEvent levelResultChanged_;
    PlainEvent boardSettled_;
    PlainEvent levelLoaded_;
    PlainEvent moveMade_;
    PositionEvent vehicleCompleted_;
};

}  // namespace Core::Services::GamePlay
