#pragma once

#include <string_view>

#include "puzzle/services/GamePlayTypes.h"

namespace Core::Services::GamePlay {

// The puzzle's own short sounds and the sound / haptic switches.
class ISoundService {
  public:
    static constexpr std::string_view kServiceName = "ISoundService";

    virtual ~ISoundService() = default;

    virtual void PlaySound(SoundType sound) = 0;
    virtual bool IsSoundEnabled() const = 0;
    virtual void SetSoundEnabled(bool enabled) = 0;
    virtual void SetHapticsEnabled(bool enabled) = 0;
};

}  // namespace Core::Services::GamePlay
