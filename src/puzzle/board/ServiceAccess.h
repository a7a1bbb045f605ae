#pragma once

#include "puzzle/services/IGamePlayService.h"
#include "puzzle/services/ISoundService.h"

namespace GamePlay::Components {

// The two services as the board finds them: null when there is no locator
// yet or the service is not registered (board pieces used on their own).
Core::Services::GamePlay::IGamePlayService* FindGamePlayService();
Core::Services::GamePlay::ISoundService* FindSoundService();

}  // namespace GamePlay::Components
