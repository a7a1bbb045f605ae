/*
 * Plain value types shared by the game-play and sound services, with constexpr names for sounds
 * and results. The names are views of string literals, so they stay valid for the whole run.
 */
#pragma once

#include <cstdint>
#include <string_view>

namespace Core::Services::GamePlay {

// Fail and Complete reach LevelResultChanged handlers; GamePlayService answers Restart by
// reloading and raises LevelLoaded instead.
enum class LevelResult : int32_t { Fail = 0, Complete = 1, Restart = 2 };

enum class FailReason : int32_t {
    Move = 0,   // no moves left
    Space = 1,  // no free space, no possible sort
};

enum class SoundType : int32_t {
    ButtonClickedSound = 0,
    PassengerMoveSound = 1,
    WinSound = 2,
    LoseSound = 3,
    VehicleLeavingSound = 4,
};

// Kept by hand in enumeration order, so an entry's position equals its value; a new sound needs a
// line here and a case in ToString.
inline constexpr SoundType kAllSoundTypes[] = {
    SoundType::ButtonClickedSound, SoundType::PassengerMoveSound,  SoundType::WinSound,
    SoundType::LoseSound,          SoundType::VehicleLeavingSound,
};

// The enumeration name, which is also the clip's resource name.
constexpr std::string_view ToString(SoundType sound) {
    switch (sound) {
        case SoundType::ButtonClickedSound:
            return "ButtonClickedSound";
        case SoundType::PassengerMoveSound:
            return "PassengerMoveSound";
        case SoundType::WinSound:
            return "WinSound";
        case SoundType::LoseSound:
            return "LoseSound";
        case SoundType::VehicleLeavingSound:
            return "VehicleLeavingSound";
    }
    // Reached only by a value cast from outside the enumeration.
    return "";
}

constexpr std::string_view ToString(LevelResult result) {
    switch (result) {
        case LevelResult::Fail:
            return "Fail";
        case LevelResult::Complete:
            return "Complete";
        case LevelResult::Restart:
            return "Restart";
    }
    return "";
}

}  // namespace Core::Services::GamePlay
