#pragma once

#include <optional>

#include "host/core/Math.h"
#include "host/core/Object.h"

namespace host {
class Camera;
class Runtime;
}  // namespace host

namespace app {

// An axis-aligned box in world space.
struct Bounds {
    host::Vec3 min{0, 0, 0};
    host::Vec3 max{0, 0, 0};
    bool empty = true;

    void Add(const host::Vec3& point);
    host::Vec3 Centre() const { return (min + max) * 0.5f; }
};

// Where a camera of the given rotation and lens goes so the whole box shows
// on a screen of `aspect` (width over height), its centre in the middle of
// the screen and its outermost corner `fill` of the way from the middle to
// the screen's edge. A perspective camera moves back along its view; an
// orthographic one keeps its distance (only as far back as the near plane
// needs) and takes the size that fits. Pure, so it can be tested for any
// aspect without a screen.
struct CameraFit {
    host::Vec3 position{0, 0, 0};
    float orthographicSize = 0;  // orthographic only
};
struct Lens {
    host::Quat rotation{1, 0, 0, 0};
    float verticalFovDegrees = 60;
    bool orthographic = false;
    float nearClip = 0.3f;
    host::Vec3 position{0, 0, 0};  // the current one: an orthographic fit keeps its distance
    // A perspective camera comes no nearer than this to the box's centre
    // (the scene's own framing, so a small board is not blown up).
    float minDistance = 0;
};
constexpr float kBoardFill = 0.94f;
CameraFit FitCamera(const Bounds& box, const Lens& lens, float aspect, float fill = kBoardFill);

// What of a loaded board must show: its lots with the vehicles standing in
// them, its garages, and its roads (across the lots' and garages' width; the
// roads run on past the board). Nothing when no board is loaded.
std::optional<Bounds> BoardBounds(const host::Runtime& runtime);

// Moves the main camera so the board fits the runtime's screen, no nearer
// than `minDistance` (see Lens). False when there is no camera or no board.
bool FrameBoard(host::Runtime& runtime, float minDistance = 0);

// Frames the board again whenever the camera (a new level's scene) or the
// screen's shape changed; call once a frame. A new scene's camera keeps its
// own distance where the board fits at it, and moves back where it does not.
class BoardFramer {
  public:
    explicit BoardFramer(host::Runtime& runtime) : runtime_(runtime) {}
    void Update();

  private:
    host::Runtime& runtime_;
    host::Weak<host::Camera> camera_;
    float sceneDistance_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace app
