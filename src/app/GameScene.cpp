/*
 * Builds the persistent node tree that holds the UI canvas, the marquee panel and the launch
 * object, and finds those nodes again by path. Build makes everything at once but leaves the
 * launch node inactive; the Boot coroutine then waits for the package and the loading page, hands
 * the page to the launch object and activates it. A cancelled wait ends Boot early and the launch
 * object stays asleep.
 */
#include "app/GameScene.h"

#include "framework/core/Nectra.h"
#include "framework/page/PageManager.h"
#include "host/core/Cancellation.h"
#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasScaler.h"
#include "host/ui/RectTransform.h"
#include "screens/components/CanvasMatch.h"
#include "screens/launch/GameLaunch.h"
#include "screens/launch/LoadingUI.h"

namespace app {

using Screens::Launch::GameLaunch;
using Screens::Launch::LoadingUI;

namespace {

// Reads the package, opens the scene's loading page and wakes the launch
// object with it; without the page the launch still runs, uncovered.
host::Task<void> Boot(host::Weak<GameLaunch> launch, std::string appVersion) {
    // Stays null when the package is not ready or the page fails to open, so the launch object can
    // wake with a null `_loadingUI`.
    LoadingUI* loading = nullptr;
    try {
        auto init = Tessora::Nectra::Resources().InitAsync();
        co_await init;
    } catch (const host::OperationCanceled&) {
        co_return;  // the game closed before it started
    }
    if (Tessora::Nectra::Resources().IsReady()) {
        try {
            auto open = Tessora::Nectra::OpenPageAsync<LoadingUI>(GameScene::kLoadingPage);
            loading = co_await open;
        } catch (const host::OperationCanceled&) {
            co_return;
        } catch (const std::exception& e) {
            host::log::Error(
                "Game scene: the loading page '{}' did not open: {}; the game starts "
                "without it",
                GameScene::kLoadingPage, e.what());
        }
    } else {
        host::log::Error(
            "Game scene: the asset package is not ready; the game starts without "
            "its loading page");
    }
    // The launch object may have been destroyed during the waits above; the weak handle is tested
    // before anything is written through it.
    if (!launch.IsLive())
        co_return;
    if (loading)
        loading->appVersion = appVersion;
    // Must come before SetActive, since activation is what wakes the launch object.
    launch->_loadingUI = loading;
    launch->Node().SetActive(true);
}

}  // namespace

void GameScene::Build(host::Runtime& runtime, std::string appVersion) {
    host::Node* root = runtime.CreateNode(kRootName);
    root->SetPersistent(true);

    host::Node* canvasNode = runtime.CreateNode(kCanvasName, root);
    canvasNode->AddComponent<host::RectTransform>();
    canvasNode->AddComponent<host::Canvas>()->sortingOrder = 10;
    auto* scaler = canvasNode->AddComponent<host::CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    auto* match = root->AddComponent<Screens::Components::CanvasMatch>();
    match->canvasScalers.push_back(scaler);
    // Pages open on the canvas from the start; the loading page comes first.
    if (auto* pages = Tessora::Page::PageManager::Instance())
        pages->SetRoot(canvasNode);

    host::Node* marquee = runtime.CreateNode(kMarqueeName, canvasNode);
    auto* marqueeRect = marquee->AddComponent<host::RectTransform>();
    // The anchors span the parent's full width and share y = 1, so the size delta adds nothing to
    // the width and alone gives the height of 90.
    marqueeRect->anchorMin = {0, 1};
    marqueeRect->anchorMax = {1, 1};
    marqueeRect->sizeDelta = {0, 90};

    // The launch object wakes with its fields set, once the page is up.
    host::Node* launchNode = runtime.CreateNode(kLaunchName, root);
    // Deactivated before the component is added, so that GameLaunch cannot wake while its fields
    // are still unset.
    launchNode->SetActive(false);
    auto* launch = launchNode->AddComponent<GameLaunch>();
    launch->m_Canvas = canvasNode;
    launch->marqueePanel = marquee;
    // Build returns without waiting for Boot. The coroutine takes its arguments by value, so they
    // outlive this call.
    Boot(host::Weak<GameLaunch>(launch), std::move(appVersion)).Forget();
}

host::Node* GameScene::Root(const host::Runtime& runtime) {
    return runtime.Find(kRootName);
}

// Looks up the path "GameScene/UICanvas", so it depends on the canvas staying a direct child of
// the root.
host::Node* GameScene::Canvas(const host::Runtime& runtime) {
    return runtime.Find(std::string(kRootName) + "/" + kCanvasName);
}

GameLaunch* GameScene::Launch(const host::Runtime& runtime) {
    host::Node* node = runtime.Find(std::string(kRootName) + "/" + kLaunchName);
    return node ? node->GetComponent<GameLaunch>() : nullptr;
}

}  // namespace app
