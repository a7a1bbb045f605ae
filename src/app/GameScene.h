#pragma once

#include <string>

#include "host/core/Object.h"

namespace host {
class CanvasScaler;
class Node;
class Runtime;
}  // namespace host

namespace Screens::Launch {
class GameLaunch;
}

namespace app {

// The game scene's own objects, which outlive the board scenes that come and
// go under them: the UI canvas the pages open on (its scaler fitted to the
// screen by a CanvasMatch), the marquee panel, the loading page and the
// launch object that brings the game up.
class GameScene {
  public:
    static constexpr const char* kRootName = "GameScene";
    static constexpr const char* kCanvasName = "UICanvas";
    static constexpr const char* kMarqueeName = "MarqueePanel";
    static constexpr const char* kLaunchName = "GameLaunch";
    static constexpr const char* kLoadingPage = "LoadingUI";

    // Builds the objects now (the framework must be up). The loading page is
    // part of the scene but lives in the asset package, so the scene reads
    // the package before the launch object wakes; the launch's own resource
    // step then finds it ready.
    static void Build(host::Runtime& runtime, std::string appVersion);

    static host::Node* Root(const host::Runtime& runtime);
    static host::Node* Canvas(const host::Runtime& runtime);
    static Screens::Launch::GameLaunch* Launch(const host::Runtime& runtime);
};

}  // namespace app
