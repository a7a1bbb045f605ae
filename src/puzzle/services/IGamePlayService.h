/*
 * The contract between the board, which reports moves and results, and the screens, which
 * subscribe to the events and read the state. The Raise calls and ReportResult go in, and the
 * matching events come out with the service as sender.
 */
#pragma once

#include <cstdint>
#include <string_view>

#include "host/core/Math.h"
#include "puzzle/data/Event.h"
#include "puzzle/data/LevelData.h"
#include "puzzle/services/GamePlayTypes.h"

namespace Core::Services::GamePlay {

// What the board and the screens see of the level progression. Every event
// handler gets the service as its sender.
class IGamePlayService {
  public:
    static constexpr std::string_view kServiceName = "IGamePlayService";

    using LevelResultEvent = ::GamePlay::Extension::Event<IGamePlayService*, LevelResult>;
    using PlainEvent = ::GamePlay::Extension::Event<IGamePlayService*>;
    using PositionEvent = ::GamePlay::Extension::Event<IGamePlayService*, host::Vec3>;

    virtual ~IGamePlayService() = default;

    virtual void SetPaused(bool paused) = 0;
    virtual bool IsPaused() const = 0;
    // GamePlayService returns a reference to one member that the next LoadLevel overwrites, so
    // copy whatever must outlast the level.
    virtual const ::GamePlay::Data::LevelData& CurrentLevel() const = 0;
    virtual int32_t LevelNumber() const = 0;
    virtual void LoadLevel() = 0;
    // Pauses the game for any result. After Complete, LevelNumber has moved on, but the next level
    // starts only with LoadLevel.
    virtual void ReportResult(LevelResult result) = 0;
    virtual void RaiseBoardSettled() = 0;
    virtual void RaiseMoveMade() = 0;
    virtual void RaiseVehicleCompleted(const host::Vec3& position) = 0;
    virtual bool IsInputEnabled() const = 0;
    virtual void SetInputEnabled(bool enabled) = 0;
    virtual bool IsLevelCompleted() const = 0;
    virtual void PreviousLevel() = 0;
    virtual void NextLevel() = 0;

    // Subscribe / Unsubscribe on these.
    virtual LevelResultEvent& LevelResultChanged() = 0;
    virtual PlainEvent& BoardSettled() = 0;
    // GamePlayService first raises this inside its constructor, before anyone can subscribe;
    // handlers hear the later loads.
    virtual PlainEvent& LevelLoaded() = 0;
    virtual PlainEvent& MoveMade() = 0;
    virtual PositionEvent& VehicleCompleted() = 0;
};

}  // namespace Core::Services::GamePlay
