#pragma once

// The game's shipped resources as tests read them: the board scenes, each
// built the way a level load builds it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Game.h"
#include "host/core/Runtime.h"
#include "host/render/HostComponents.h"
#include "host/scene/Template.h"
#include "puzzle/RegisterComponents.h"
#include "puzzle/control/SortController.h"

namespace shipped {

inline std::vector<std::string> Scenes() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(app::ResourcesRoot() / "Scenes")) {
        if (entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A board scene built the way a level load builds it, without the services
// (so its controllers stay still).
struct BuiltScene {
    host::Runtime runtime;
    GamePlay::Components::SortController* board = nullptr;

    explicit BuiltScene(const std::string& name) {
        runtime.Templates().SetRoot(app::ResourcesRoot());
        host::RegisterHostComponents(runtime.Templates().Registry());
        GamePlay::RegisterComponents(runtime.Templates().Registry());
        runtime.Templates().BuildScene(name);
        board = GamePlay::Components::SortController::Find(runtime);
    }
};

}  // namespace shipped
