#pragma once

// A runtime that knows every component the game's templates and scenes
// name, with the shipped templates under its resources root, made afresh
// for each input so no input sees what an earlier one left.

#include <nlohmann/json.hpp>

#include "FuzzTarget.h"
#include "config/RegisterComponents.h"
#include "framework/core/RegisterComponents.h"
#include "host/core/Runtime.h"
#include "host/render/HostComponents.h"
#include "host/scene/Template.h"
#include "puzzle/RegisterComponents.h"
#include "screens/RegisterComponents.h"

namespace fuzzing {

struct TemplateWorld {
    host::Runtime runtime;

    TemplateWorld() {
        auto& registry = runtime.Templates().Registry();
        host::RegisterHostComponents(registry);
        ::GamePlay::RegisterComponents(registry);
        Tessora::RegisterFrameworkComponents(registry);
        Tessora::Cfg::RegisterConfigComponents(registry);
        Screens::RegisterComponents(registry);
        runtime.Templates().SetRoot(PARKLANE_FUZZ_RESOURCES);
    }

    // One frame, so what woke also starts and updates once.
    void Frame() { runtime.Step(1.0f / 60.0f); }
};

// The input as JSON; discarded when it is not JSON (the loaders refuse it
// before any template code runs).
inline nlohmann::json Json(const uint8_t* data, size_t size) {
    return nlohmann::json::parse(Text(data, size), nullptr, false);
}

}  // namespace fuzzing
