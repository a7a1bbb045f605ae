/*
 * Looks both services up through the current ServiceLocator on every call and keeps no pointer, so
 * a caller has to test each result for null before using it.
 */
#include "puzzle/board/ServiceAccess.h"

#include "puzzle/services/ServiceLocator.h"

namespace GamePlay::Components {

using Core::Locator::ServiceLocator;

Core::Services::GamePlay::IGamePlayService* FindGamePlayService() {
    ServiceLocator* locator = ServiceLocator::Current();
    return locator ? locator->TryGet<Core::Services::GamePlay::IGamePlayService>() : nullptr;
}

Core::Services::GamePlay::ISoundService* FindSoundService() {
    ServiceLocator* locator = ServiceLocator::Current();
    return locator ? locator->TryGet<Core::Services::GamePlay::ISoundService>() : nullptr;
}

}  // namespace GamePlay::Components
