/*
 * Checks the service layer from the locator up to a full launch: registration and lookup, level
 * progress with its stored numbers and events, sound and haptic settings, and the launcher that
 * ties them together. GamePlayService opens a scene while it is constructed, so scene builder,
 * seed and stored preferences have to be set before one is made. The tests then read its effects
 * from recorded scene names, preferences and captured log lines. The locator, the haptics switch
 * and the random seed are reached statically, so the fixtures set or restore them around tests.
 */
#include <gtest/gtest.h>

#include <limits>

#include <set>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "config/Haptics.h"
#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "host/core/Node.h"
#include "host/scene/SceneManager.h"
#include "puzzle/data/Random.h"
#include "puzzle/services/GamePlayService.h"
#include "puzzle/services/Launcher.h"
#include "puzzle/services/ServiceLocator.h"
#include "puzzle/services/SoundService.h"

namespace {

using Core::Locator::ServiceLocator;
using Core::Services::GamePlay::GamePlayService;
using Core::Services::GamePlay::IGamePlayService;
using Core::Services::GamePlay::ISoundService;
using Core::Services::GamePlay::LevelResult;
using Core::Services::GamePlay::SoundService;
using Core::Services::GamePlay::SoundServiceContainer;
using Core::Services::GamePlay::SoundType;
using GamePlay::Data::LevelData;
using host::log::Level;

// A minimal service: value tells two instances apart, and kServiceName is the text the expected
// log messages carry.
struct IFakeService {
    static constexpr std::string_view kServiceName = "IFakeService";
    int value = 0;
};

// The locator is reached through static calls, so its state could outlast a test. Initialize
// before and Reset after keep the registrations of one test out of the next.
class ServiceLocatorTest : public ::testing::Test {
  protected:
    void SetUp() override { ServiceLocator::Initialize(); }
    void TearDown() override { ServiceLocator::Reset(); }
    host::log::Capture log_;
};

TEST_F(ServiceLocatorTest, RegistersUnderTheInterfaceName) {
    auto fake = std::make_shared<IFakeService>();
    fake->value = 3;
    ServiceLocator::Current()->Register<IFakeService>(fake);
    EXPECT_TRUE(log_.Contains(Level::Info, "Registered Service: IFakeService"));
    EXPECT_EQ(ServiceLocator::Current()->Get<IFakeService>().value, 3);
}

// The values 1 and 2 show which object is kept. A duplicate is logged as an error but does not
// throw, so the caller of the second Register goes on without its own object being used.
TEST_F(ServiceLocatorTest, SecondRegistrationKeepsTheFirst) {
    auto first = std::make_shared<IFakeService>();
    first->value = 1;
    auto second = std::make_shared<IFakeService>();
    second->value = 2;
    ServiceLocator::Current()->Register<IFakeService>(first);
    ServiceLocator::Current()->Register<IFakeService>(second);
    EXPECT_TRUE(log_.Contains(Level::Error,
                              "Attempted to register service of type IFakeService which is "
                              "already registered with the ServiceLocator."));
    EXPECT_EQ(ServiceLocator::Current()->Get<IFakeService>().value, 1);
}

// Get has nothing to refer to when the service is missing, so it logs and throws. Unregister just
// logs in that case; an exception there would fail the test.
TEST_F(ServiceLocatorTest, MissingServiceIsLoggedAndAnInvalidOperation) {
    EXPECT_THROW(ServiceLocator::Current()->Get<IFakeService>(), std::logic_error);
    EXPECT_TRUE(log_.Contains(Level::Error, "IFakeService not registered with ServiceLocator"));
    ServiceLocator::Current()->Unregister<IFakeService>();
    EXPECT_TRUE(log_.Contains(Level::Error,
                              "Attempted to unregister service of type IFakeService which is not "
                              "registered with the ServiceLocator."));
}

// Two ways to empty the locator: Unregister removes one service, and a new Initialize drops what
// was registered before. TryGet reports absence with null, without the exception Get would throw.
TEST_F(ServiceLocatorTest, InitializeStartsEmptyAndUnregisterRemoves) {
    ServiceLocator::Current()->Register<IFakeService>(std::make_shared<IFakeService>());
    ServiceLocator::Current()->Unregister<IFakeService>();
    EXPECT_EQ(ServiceLocator::Current()->TryGet<IFakeService>(), nullptr);
    ServiceLocator::Current()->Register<IFakeService>(std::make_shared<IFakeService>());
    ServiceLocator::Initialize();
    EXPECT_EQ(ServiceLocator::Current()->TryGet<IFakeService>(), nullptr);
}

// Scene names carry the list index, so a recorded Board_3 means that entry 3 was opened. The count
// must not be negative, as the cast to size_t would turn it into a huge size.
std::vector<LevelData> Levels(int count) {
    std::vector<LevelData> levels(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        levels[static_cast<size_t>(i)].scene = "Board_" + std::to_string(i);
    return levels;
}

// Runs GamePlayService on in-memory preferences with a scene builder that just records names:
// scenes_ tells which levels were opened, preferences_ what was stored.
class GamePlayServiceTest : public ::testing::Test {
  protected:
    GamePlayServiceTest() {
        // Seeding makes the random choice of replayed levels the same in each run.
        GamePlay::Random::SeedAll(21);
        // This has to be installed before a service exists, since the first scene is opened during
        // construction and its name must be recorded too.
        runtime_.Scenes().SetBuilder([this](host::Runtime&, const std::string& name) {
            scenes_.push_back(name);
            return true;
        });
    }
    // The service shares the fixture's runtime and preferences, so numbers stored before this call
    // are what it starts from. With four levels or more, one is already loaded when this returns.
    std::unique_ptr<GamePlayService> Make(int levelCount) {
        return std::make_unique<GamePlayService>(runtime_, preferences_, Levels(levelCount));
    }

    host::Runtime runtime_;
    host::MemoryPreferences preferences_;
    host::log::Capture log_;
    std::vector<std::string> scenes_;
};

// Level number 1 means list index 1, hence Board_1 and not Board_0. The default -1 proves that the
// keys were really written, and the attempt count is 1 because construction loads the level once.
TEST_F(GamePlayServiceTest, FreshInstallStartsAtLevelOne) {
    auto service = Make(5);
    EXPECT_EQ(preferences_.GetInt("LastLevel", -1), 1);
    EXPECT_EQ(service->LevelNumber(), 1);
    EXPECT_EQ(service->CurrentLevelIndex(), 1);
    EXPECT_EQ(scenes_, std::vector<std::string>{"Board_1"});
    EXPECT_EQ(preferences_.GetInt("LevelAttemptCount", -1), 1);
    EXPECT_TRUE(service->IsInputEnabled());
    EXPECT_FALSE(service->IsPaused());
}

// With 10 levels the last index is 9, so number 10 lies past the list. Each load then draws an
// index from 3 to 8, six values, while the level number itself stays at 10.
TEST_F(GamePlayServiceTest, PastTheLastLevelReplaysFromTheFourthToTheOneBeforeLast) {
    preferences_.SetInt("LastLevel", 10);
    auto service = Make(10);
    std::set<int> picked = {service->CurrentLevelIndex()};
    // After 300 loads it is practically certain that each of the six indices has come up; the
    // sorted set then has the lowest at its front and the highest at its back.
    for (int i = 0; i < 300; ++i) {
        service->LoadLevel();
        picked.insert(service->CurrentLevelIndex());
        EXPECT_EQ(service->LevelNumber(), 10);
    }
    EXPECT_EQ(*picked.begin(), 3);
    EXPECT_EQ(*picked.rbegin(), 8);
    EXPECT_EQ(picked.size(), 6u);
    // A win still raises the number, here from 10 to 11, and the next load draws from the same
    // range.
    service->ReportResult(LevelResult::Complete);
    EXPECT_EQ(service->LevelNumber(), 11);
    service->LoadLevel();
    EXPECT_GE(service->CurrentLevelIndex(), 3);
    EXPECT_LE(service->CurrentLevelIndex(), 8);
}

// Stored values are clamped at both ends. A level of -7 counts as 1, and -3 attempts count as 0,
// so the first load stores 1. Attempts at the largest int32 stay there, since one more would
// overflow, and a win at kMaxLevelNumber leaves the level where it is.
TEST_F(GamePlayServiceTest, StoredNumbersOutOfRangeAreHeldToIt) {
    struct Case {
        int32_t lastLevel, attempts;
        int32_t level, attemptsAfterLoad, levelAfterWin;
    };
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kTop = GamePlayService::kMaxLevelNumber;
    // The first two numbers are stored, the other three expected. In the second case 5 attempts
    // become 6 through the load in the constructor, and the level stays at kTop after the win.
    for (const Case& c : {Case{kMax, kMax, kTop, kMax, kTop}, Case{kTop, 5, kTop, 6, kTop},
                          Case{-7, -3, 1, 1, 2}, Case{0, 0, 1, 1, 2}}) {
        SCOPED_TRACE(c.lastLevel);
        preferences_.SetInt("LastLevel", c.lastLevel);
        preferences_.SetInt("LevelAttemptCount", c.attempts);
        auto service = Make(6);
        EXPECT_EQ(service->LevelNumber(), c.level);
        EXPECT_EQ(preferences_.GetInt("LevelAttemptCount"), c.attemptsAfterLoad);
        service->ReportResult(LevelResult::Complete);
        EXPECT_EQ(preferences_.GetInt("LastLevel"), c.levelAfterWin);
    }
}

// PreviousLevel on level 1 does not even reload, as the scene count stays at 1. Of the six
// NextLevel calls the first three go from 1 to 4, and the rest have no effect on the number.
TEST_F(GamePlayServiceTest, NextAndPreviousStopAtTheEnds) {
    auto service = Make(5);
    service->PreviousLevel();
    EXPECT_EQ(service->LevelNumber(), 1);
    EXPECT_EQ(scenes_.size(), 1u);
    for (int i = 0; i < 6; ++i)
        service->NextLevel();
    EXPECT_EQ(service->LevelNumber(), 4);  // count - 1
    EXPECT_EQ(scenes_.back(), "Board_4");
    EXPECT_EQ(preferences_.GetInt("LastLevel"), 1);  // debug stepping saves nothing
    service->PreviousLevel();
    EXPECT_EQ(service->LevelNumber(), 3);
}

// Repeated reports are not filtered out: two wins move LastLevel from 1 to 2 to 3 and raise the
// event twice. A caller that wants to advance by one level has to report the win once.
TEST_F(GamePlayServiceTest, CompleteSavesTheNextLevelEveryTimeItIsReported) {
    auto service = Make(6);
    std::vector<LevelResult> results;
    const auto sub =
        service->LevelResultChanged().Subscribe([&](IGamePlayService* sender, LevelResult r) {
            EXPECT_EQ(sender, service.get());
            results.push_back(r);
        });
    service->ReportResult(LevelResult::Complete);
    // A result pauses the game and shuts off input until a level is loaded again. A win also puts
    // the attempt count back to 0, so the next level starts counting from there.
    EXPECT_TRUE(service->IsPaused());
    EXPECT_FALSE(service->IsInputEnabled());
    EXPECT_TRUE(service->IsLevelCompleted());
    EXPECT_EQ(preferences_.GetInt("LevelAttemptCount", -1), 0);
    service->ReportResult(LevelResult::Complete);
    EXPECT_EQ(preferences_.GetInt("LastLevel"), 3);
    EXPECT_EQ(results, (std::vector<LevelResult>{LevelResult::Complete, LevelResult::Complete}));
    EXPECT_EQ(scenes_.size(), 1u);  // the next level waits for the screens
    // Loading opens the level number reached by the two wins, clears the completed flag and lets
    // input through again.
    service->LoadLevel();
    EXPECT_EQ(scenes_.back(), "Board_3");
    EXPECT_FALSE(service->IsLevelCompleted());
    EXPECT_TRUE(service->IsInputEnabled());
}

// Make had loaded the level before the subscription, so loaded counts the restart alone. The
// attempt count is 1 after Make, is not reset by the failure, and becomes 2 when the restart loads
// the same scene again.
TEST_F(GamePlayServiceTest, FailAndRestart) {
    auto service = Make(4);
    int loaded = 0;
    std::vector<LevelResult> results;
    const auto loadedSub = service->LevelLoaded().Subscribe([&](IGamePlayService*) { ++loaded; });
    const auto resultSub = service->LevelResultChanged().Subscribe(
        [&](IGamePlayService*, LevelResult r) { results.push_back(r); });
    service->ReportResult(LevelResult::Fail);
    EXPECT_TRUE(service->IsPaused());
    EXPECT_EQ(results, std::vector<LevelResult>{LevelResult::Fail});
    service->ReportResult(LevelResult::Restart);
    EXPECT_EQ(loaded, 1);
    EXPECT_FALSE(service->IsPaused());
    EXPECT_EQ(results.size(), 1u);  // a restart is not announced as a result
    EXPECT_EQ(preferences_.GetInt("LevelAttemptCount"), 2);
    EXPECT_EQ(scenes_, (std::vector<std::string>{"Board_1", "Board_1"}));
}

// Subscribers are called before a Raise call returns: the counters are read straight afterwards,
// with no runtime step in between.
TEST_F(GamePlayServiceTest, BoardEventsReachTheirSubscribersUntilTheyLeave) {
    auto service = Make(4);
    int moves = 0, settled = 0;
    host::Vec3 where{};
    auto moveSub = service->MoveMade().Subscribe([&](IGamePlayService*) { ++moves; });
    const auto settledSub =
        service->BoardSettled().Subscribe([&](IGamePlayService*) { ++settled; });
    const auto completedSub =
        service->VehicleCompleted().Subscribe([&](IGamePlayService*, host::Vec3 p) { where = p; });
    service->RaiseMoveMade();
    service->RaiseBoardSettled();
    service->RaiseVehicleCompleted({1, 2, 3});
    EXPECT_TRUE(moveSub.Active());
    // Reset ends the subscription, so the second RaiseMoveMade is not counted and moves stays at
    // 1.
    moveSub.Reset();
    EXPECT_FALSE(moveSub.Active());
    service->RaiseMoveMade();
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(settled, 1);
    EXPECT_EQ(where, (host::Vec3{1, 2, 3}));
}

// Three levels are one too few. The service is still constructed, but HasLevels is false, and
// LoadLevel returns without opening a scene or writing an attempt count. The message names the
// level list even though this one was passed in directly.
TEST_F(GamePlayServiceTest, ShortLevelListIsRejected) {
    auto service = Make(3);
    EXPECT_TRUE(log_.Contains(Level::Error, "holds 3 levels, at least 4 are needed"));
    EXPECT_TRUE(log_.Contains(Level::Error, "LevelData_Ordered"));
    EXPECT_FALSE(service->HasLevels());
    EXPECT_TRUE(scenes_.empty());
    service->LoadLevel();
    EXPECT_TRUE(scenes_.empty());
    EXPECT_FALSE(preferences_.HasKey("LevelAttemptCount"));
}

// Given a folder, the constructor reads LevelData_Ordered.json from it. Four entries are the
// shortest list accepted. A folder without the file leads to a logged error and a service without
// levels, not to an exception.
TEST_F(GamePlayServiceTest, LevelListComesFromTheResourcesFolder) {
    puzzle_test::TempDir dir;
    // The nested braces give an object with the single key levelData, because the JSON library
    // reads a list of pairs that start with a string as an object, not as an array.
    nlohmann::json list = {{"levelData", nlohmann::json::array()}};
    for (const auto& level : Levels(4))
        list["levelData"].push_back(GamePlay::Data::ToJson(level));
    dir.Write("LevelData_Ordered.json", list.dump());
    GamePlayService service(runtime_, preferences_, dir.Path());
    EXPECT_EQ(service.Levels().size(), 4u);
    EXPECT_EQ(scenes_, std::vector<std::string>{"Board_1"});

    puzzle_test::TempDir empty;
    GamePlayService none(runtime_, preferences_, empty.Path());
    EXPECT_FALSE(none.HasLevels());
    EXPECT_TRUE(log_.Contains(Level::Error, "Level list LevelData_Ordered cannot be loaded"));
}

// Runs the sound code on a temporary folder and a backend that keeps a history, so plays can be
// counted and their volume read.
class SoundServiceTest : public ::testing::Test {
  protected:
    // The files are written before the container is created, because Create takes the mixer
    // settings from this folder. LoseSound gets no file, and the tests use it as the missing clip.
    SoundServiceTest() {
        dir_.Write("Sounds/ButtonClickedSound.wav", "x");
        dir_.Write("Sounds/WinSound.ogg", "x");
        dir_.Write("Sounds/AudioMixer.json", R"({"name": "AudioMixer", "volume": 0.8})");
        container_ = SoundServiceContainer::Create(runtime_, dir_.Path());
    }
    // The haptics switch is static and a test below leaves it off, so it is turned on again for
    // whatever runs next.
    ~SoundServiceTest() override { Tessora::Audio::Haptics::enabled = true; }
    // This refers to the backend's own history, so each call shows the latest plays. A cast to a
    // reference throws std::bad_cast when the runtime has another kind of backend, where a pointer
    // cast would give null.
    const std::vector<host::NullAudioBackend::Played>& Played() {
        return dynamic_cast<host::NullAudioBackend&>(runtime_.Audio()).History();
    }

    puzzle_test::TempDir dir_;
    host::Runtime runtime_;
    host::MemoryPreferences preferences_;
    host::log::Capture log_;
    host::Node* container_ = nullptr;
};

// The mixer's name and its 0.8 come from the JSON file the fixture wrote; the 0.5 is set on the
// source when the container is created.
TEST_F(SoundServiceTest, ContainerIsAPersistentHalfVolumeSource) {
    EXPECT_EQ(container_->Name(), "SoundServiceContainer");
    EXPECT_TRUE(container_->Persistent());
    auto* source = container_->GetComponent<host::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
    ASSERT_NE(source->mixerGroup, nullptr);
    EXPECT_EQ(source->mixerGroup->name, "AudioMixer");
    EXPECT_FLOAT_EQ(source->mixerGroup->volume, 0.8f);
}

// Clips are found by the name of their sound type, whether the file is .wav or .ogg. The recorded
// volume is 0.5 x 0.5 x 0.8 = 0.2. Playing a sound without a clip logs an error and adds nothing,
// so the history stays at one entry.
TEST_F(SoundServiceTest, KeepsTheClipsFoundAndPlaysThemAtHalfScale) {
    SoundService sound(container_, preferences_, dir_.Path());
    EXPECT_TRUE(sound.HasClip(SoundType::ButtonClickedSound));
    EXPECT_TRUE(sound.HasClip(SoundType::WinSound));
    EXPECT_FALSE(sound.HasClip(SoundType::LoseSound));
    sound.PlaySound(SoundType::ButtonClickedSound);
    ASSERT_EQ(Played().size(), 1u);
    EXPECT_EQ(Played()[0].clip, "ButtonClickedSound");
    EXPECT_FLOAT_EQ(Played()[0].volume, 0.5f * 0.5f * 0.8f);  // source x one-shot x mixer
    sound.PlaySound(SoundType::LoseSound);
    EXPECT_TRUE(log_.Contains(Level::Error, "The LoseSound is not present in the dictionary"));
    EXPECT_EQ(Played().size(), 1u);
}

// The second service reads what the first one stored in the shared preferences, so the choice
// outlasts the object. The default -1 tells a stored 0 from a key that was never written.
TEST_F(SoundServiceTest, SoundOffPlaysNothingAndIsStored) {
    SoundService sound(container_, preferences_, dir_.Path());
    EXPECT_TRUE(sound.IsSoundEnabled());
    sound.SetSoundEnabled(false);
    EXPECT_EQ(preferences_.GetInt("SoundEnabled", -1), 0);
    sound.PlaySound(SoundType::ButtonClickedSound);
    EXPECT_TRUE(Played().empty());
    SoundService again(container_, preferences_, dir_.Path());
    EXPECT_FALSE(again.IsSoundEnabled());
    again.SetSoundEnabled(true);
    EXPECT_EQ(preferences_.GetInt("SoundEnabled", -1), 1);
}

// Constructing the service is enough to apply the stored 0 to the static switch. Later calls
// change the switch and the preference together.
TEST_F(SoundServiceTest, HapticSwitchDrivesHapticsAndIsStored) {
    preferences_.SetInt("HapticEnabled", 0);
    SoundService sound(container_, preferences_, dir_.Path());
    EXPECT_FALSE(Tessora::Audio::Haptics::enabled);
    sound.SetHapticsEnabled(true);
    EXPECT_TRUE(Tessora::Audio::Haptics::enabled);
    EXPECT_EQ(preferences_.GetInt("HapticEnabled", -1), 1);
    sound.SetHapticsEnabled(false);
    EXPECT_FALSE(Tessora::Audio::Haptics::enabled);
    EXPECT_EQ(preferences_.GetInt("HapticEnabled", -1), 0);
}

// Follows a launch from resource files to running services and back: the level list and clips go
// into a folder, one runtime step is taken, and the services are then fetched through the locator
// by interface.
TEST(LauncherTest, BringsUpTheServicesAndTheFirstLevel) {
    puzzle_test::TempDir dir;
    puzzle_test::WriteSoundClips(dir);
    nlohmann::json list = {{"levelData", nlohmann::json::array()}};
    for (const auto& level : Levels(5))
        list["levelData"].push_back(GamePlay::Data::ToJson(level));
    dir.Write("LevelData_Ordered.json", list.dump());

    host::Runtime runtime;
    std::vector<std::string> scenes;
    runtime.Scenes().SetBuilder([&](host::Runtime&, const std::string& name) {
        scenes.push_back(name);
        return true;
    });
    host::MemoryPreferences preferences;
    host::log::Capture log;
    {
        // The inner scope destroys the launcher while the runtime, preferences and folder it was
        // given still exist, and lets the last check see the locator after that.
        Core::Launcher::LaunchSettings settings;
        settings.resourcesRoot = dir.Path();
        settings.seed = 1234;
        // 120000 / 1001 is about 119.88, and the target frame rate expected below is 119, so the
        // fraction is cut off and not rounded up to 120.
        settings.refreshRateNumerator = 120000;
        settings.refreshRateDenominator = 1001;
        Core::Launcher::Launcher launcher(runtime, preferences, settings);
        // The hook has to be in place before the step, as the services and the first level are
        // expected once that step has run.
        launcher.InstallLoadHook();
        runtime.Step(1.0f / 60);
        EXPECT_TRUE(launcher.IsInitialized());
        EXPECT_TRUE(log.Contains(Level::Info, "ServicesInitializeEditor"));
        EXPECT_EQ(runtime.TargetFrameRate(), 119);
        EXPECT_EQ(GamePlay::Random::MasterSeed(), 1234u);
        ASSERT_NE(ServiceLocator::Current(), nullptr);
        auto& gamePlay = ServiceLocator::Current()->Get<IGamePlayService>();
        EXPECT_EQ(gamePlay.LevelNumber(), 1);
        EXPECT_EQ(scenes, std::vector<std::string>{"Board_1"});
        ServiceLocator::Current()->Get<ISoundService>().PlaySound(SoundType::WinSound);
        EXPECT_EQ(dynamic_cast<host::NullAudioBackend&>(runtime.Audio()).History().size(), 1u);

        ASSERT_EQ(launcher.PersistentObjects().size(), 1u);
        EXPECT_EQ(launcher.PersistentObjects()[0], runtime.Find("SoundServiceContainer"));
        // The container is looked up after one more step; by then the runtime must no longer find
        // it.
        launcher.DestroyPersistentObjects();
        runtime.Step(1.0f / 60);
        EXPECT_EQ(runtime.Find("SoundServiceContainer"), nullptr);
    }
    EXPECT_EQ(ServiceLocator::Current(), nullptr);  // the launcher took its services with it
}

}  // namespace
