/*
 * Carries rumble requests to a controller through SDL. The constructor starts SDL's controller
 * support, and each request then reuses the open controller or searches for one before scaling the
 * strengths and capping the time. The handle stays open in State between calls.
 */
#include "host/device/SdlControllerRumble.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "host/core/Log.h"

namespace host {

namespace {

uint16_t MotorStrength(float strength) {
    return static_cast<uint16_t>(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF);
}

}  // namespace

struct SdlControllerRumble::State {
    bool subsystemUp = false;
    SDL_GameController* controller = nullptr;

    void Close() {
        if (controller)
            SDL_GameControllerClose(controller);
        controller = nullptr;
    }

    // The open controller while it stays attached, else the first one found.
    SDL_GameController* Find() {
        if (controller && SDL_GameControllerGetAttached(controller))
            return controller;
        // Clears a detached handle first, so a search that finds nothing leaves null behind.
        Close();
        SDL_GameControllerUpdate();
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            // Joystick indices also cover devices SDL has no controller mapping for.
            if (!SDL_IsGameController(i))
                continue;
            controller = SDL_GameControllerOpen(i);
            if (controller)
                return controller;
        }
        return nullptr;
    }
};

SdlControllerRumble::SdlControllerRumble() : state_(std::make_unique<State>()) {
    state_->subsystemUp = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!state_->subsystemUp)
        log::Warning("Haptics: no game controller support ({}); feedback is only recorded",
                     SDL_GetError());
}

SdlControllerRumble::~SdlControllerRumble() {
    // The handle must be closed while the subsystem is still up.
    state_->Close();
    if (state_->subsystemUp)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlControllerRumble::Rumble(float low, float high, std::chrono::milliseconds duration) {
    if (!state_->subsystemUp || duration.count() <= 0)
        return false;
    SDL_GameController* controller = state_->Find();
    if (!controller)
        return false;
    // Capped in 64 bits before narrowing, so 15000 becomes 10000 and huge durations cannot wrap.
    const auto ms = static_cast<uint32_t>(std::min<int64_t>(duration.count(), 10'000));
    return SDL_GameControllerRumble(controller, MotorStrength(low), MotorStrength(high), ms) == 0;
}

}  // namespace host
