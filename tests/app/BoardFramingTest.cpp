#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/BoardFraming.h"
#include "app/Game.h"
#include "app/GameSession.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/device/Preferences.h"
#include "host/physics/Camera.h"
#include "puzzle/board/GarageController.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/control/SortController.h"
#include "puzzle/data/LevelData.h"
#include "puzzle/services/GamePlayService.h"

namespace {

using app::Bounds;
using app::CameraFit;
using app::FitCamera;
using app::Lens;
using host::Vec3;

// Where a world point lands for a perspective camera: -1..1 across the
// screen each way, and its depth.
Vec3 Project(const Vec3& world, const Vec3& position, const Lens& lens, float aspect) {
    const Vec3 d = world - position;
    const float x = glm::dot(d, lens.rotation * Vec3(1, 0, 0));
    const float y = glm::dot(d, lens.rotation * Vec3(0, 1, 0));
    const float z = glm::dot(d, lens.rotation * Vec3(0, 0, 1));
    const float tanY = std::tan(glm::radians(lens.verticalFovDegrees) / 2);
    return {x / (z * tanY * aspect), y / (z * tanY), z};
}

// Level 24's board (lots, garages both sides, roads), as the scene lays it out.
Bounds Level24Board() {
    Bounds box;
    box.Add({-6.2f, 0.0f, -7.95f});
    box.Add({6.2f, 1.3f, 7.95f});
    return box;
}

TEST(BoardFramingTest, TheBoardFitsEveryScreenShapeCentred) {
    Lens lens;
    lens.rotation = host::QuatFromEuler({60, 0, 0});
    lens.verticalFovDegrees = 40;
    const Bounds box = Level24Board();
    struct Case {
        const char* name;
        float aspect;
    };
    const Case cases[] = {
        {"1:2.4", 1 / 2.4f}, {"19.5:9 phone", 540.0f / 1170.0f},
        {"9:16", 9 / 16.0f}, {"3:4", 3 / 4.0f},
        {"square", 1.0f},    {"4:3", 4 / 3.0f},
    };
    for (const Case& c : cases) {
        const CameraFit fit = FitCamera(box, lens, c.aspect);
        float widest = 0, tallest = 0;
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p((corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                         (corner & 4) ? box.max.z : box.min.z);
            const Vec3 screen = Project(p, fit.position, lens, c.aspect);
            EXPECT_GT(screen.z, lens.nearClip) << c.name;
            widest = std::max(widest, std::abs(screen.x));
            tallest = std::max(tallest, std::abs(screen.y));
        }
        // Inside the screen, with one side (the one that limits) at the
        // margin: the board is as big as it can be, not lost in the middle.
        EXPECT_LE(widest, app::kBoardFill + 1e-4f) << c.name;
        EXPECT_LE(tallest, app::kBoardFill + 1e-4f) << c.name;
        EXPECT_NEAR(std::max(widest, tallest), app::kBoardFill, 1e-3f) << c.name;
        const Vec3 centre = Project(box.Centre(), fit.position, lens, c.aspect);
        EXPECT_NEAR(centre.x, 0, 1e-4f) << c.name;
        EXPECT_NEAR(centre.y, 0, 1e-4f) << c.name;
    }
    // Narrow screens are limited by the width, wide ones by the height, so
    // the narrowest needs the camera farthest back.
    const float narrow = glm::length(FitCamera(box, lens, 1 / 2.4f).position - box.Centre());
    const float wide = glm::length(FitCamera(box, lens, 4 / 3.0f).position - box.Centre());
    EXPECT_GT(narrow, wide);
}

TEST(BoardFramingTest, ASmallBoardIsNotBlownUp) {
    Lens lens;
    lens.rotation = host::QuatFromEuler({60, 0, 0});
    lens.verticalFovDegrees = 40;
    Bounds box;
    box.Add({-3, 0, -2});
    box.Add({3, 1, 2});
    const float fits = glm::length(FitCamera(box, lens, 9 / 16.0f).position - box.Centre());
    lens.minDistance = fits + 10;
    EXPECT_NEAR(glm::length(FitCamera(box, lens, 9 / 16.0f).position - box.Centre()), fits + 10,
                1e-3f);
    // Where the board needs more room than that, it gets it.
    lens.minDistance = fits / 2;
    EXPECT_NEAR(glm::length(FitCamera(box, lens, 9 / 16.0f).position - box.Centre()), fits, 1e-3f);
}

TEST(BoardFramingTest, AnOrthographicCameraTakesTheSizeThatFits) {
    Lens lens;
    lens.rotation = host::QuatFromEuler({90, 0, 0});  // straight down
    lens.orthographic = true;
    lens.position = {0, 30, 0};
    Bounds box;
    box.Add({-4, 0, -2});
    box.Add({4, 1, 2});
    // Looking down, the screen's width is the board's x and its height z.
    const CameraFit tall = FitCamera(box, lens, 0.5f, 1.0f);
    EXPECT_NEAR(tall.orthographicSize, 8.0f, 1e-4f);  // 4 across needs 8 high at 1:2
    const CameraFit wide = FitCamera(box, lens, 4.0f, 1.0f);
    EXPECT_NEAR(wide.orthographicSize, 2.0f, 1e-4f);
    EXPECT_NEAR(wide.position.y, 30.0f, 1e-3f);  // it keeps its height
    EXPECT_NEAR(wide.position.x, 0.0f, 1e-4f);
}

// The first shipped level on the big board (two blocks, three garages) at a
// phone's 540x1170: every lot and garage is on screen once the board is
// framed (with the scene's own camera the garages stand half off the sides).
TEST(BoardFramingTest, TheBigBoardFitsAPhoneScreen) {
    std::string error;
    const auto list = GamePlay::Data::LevelDataScriptable::Load(
        app::ResourcesRoot(), Core::Services::GamePlay::GamePlayService::kLevelListName, error);
    ASSERT_TRUE(list) << error;
    int32_t index = -1;
    for (size_t i = 1; i < list->levelData.size() && index < 0; ++i) {
        if (list->levelData[i].scene == "Board_E")
            index = static_cast<int32_t>(i);
    }
    ASSERT_GT(index, 0) << "no level plays Board_E";
    app::SessionSettings settings;
    settings.resourcesRoot = app::ResourcesRoot();
    settings.seed = 1;
    settings.preferences = std::make_unique<host::MemoryPreferences>();
    settings.startLevel = index;
    app::GameSession session(std::move(settings));
    host::Runtime& runtime = session.Runtime();
    runtime.SetScreenSize(540, 1170);
    session.Start();
    for (int frame = 0; frame < 3; ++frame)
        runtime.Step(1.0f / 60);
    ASSERT_NE(GamePlay::Components::SortController::Find(runtime), nullptr);
    const host::Camera* camera = host::Camera::Main(runtime);
    ASSERT_NE(camera, nullptr);

    auto onScreen = [&](const host::Node& node, float halfWidth) {
        for (float dx : {-halfWidth, halfWidth}) {
            const Vec3 v = camera->WorldToViewportPoint(node.Position() + Vec3(dx, 0, 0));
            if (v.z <= 0 || v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1)
                return false;
        }
        return true;
    };
    auto garages = [&] {
        std::vector<const host::Node*> nodes;
        for (const auto& root : runtime.Roots())
            for (const auto* g :
                 root->GetComponentsInChildren<GamePlay::Components::GarageController>())
                nodes.push_back(&g->Node());
        return nodes;
    };
    ASSERT_EQ(garages().size(), 3u);
    bool cutOff = false;
    for (const host::Node* garage : garages())
        cutOff = cutOff || !onScreen(*garage, 0.75f);
    EXPECT_TRUE(cutOff) << "the scene's camera already fits; the test shows nothing";

    app::BoardFramer framer(runtime);
    framer.Update();
    for (const host::Node* garage : garages())
        EXPECT_TRUE(onScreen(*garage, 0.75f)) << garage->Name();
    for (const auto& root : runtime.Roots())
        for (const auto* lot : root->GetComponentsInChildren<GamePlay::Components::ParkingLot>())
            EXPECT_TRUE(onScreen(lot->Node(), 0.675f)) << lot->Node().Name();
    for (const char* road : {"Ground/Road0", "Ground/Road1", "Ground/Road2"}) {
        const host::Node* node = runtime.Find(road);
        ASSERT_NE(node, nullptr) << road;
        EXPECT_TRUE(onScreen(*node, 0.0f)) << road;
    }
}

}  // namespace
