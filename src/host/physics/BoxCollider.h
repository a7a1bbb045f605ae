#pragma once

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/RuntimeList.h"
#include "host/physics/Ray.h"
#include "host/physics/RaycastHit.h"

namespace host {

// A box in its node's local space, so it turns and stretches with the node.
// It only answers ray casts: there is no simulation behind it.
class BoxCollider : public Component {
  public:
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};  // a zero extent makes a flat, still hittable, quad

    static constexpr std::string_view kTypeName = "BoxCollider";

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(FieldReader& fields) override;

    // This box alone, whether or not it is enabled (Physics filters that).
    // A ray starting inside the box does not hit it, as in the usual engines:
    // a board piece under the camera's near plane is not something to tap.
    std::optional<RaycastHit> Raycast(
        const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity()) const;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    RuntimeList<BoxCollider> listing_;
};

// Every collider of `runtime` that has woken and is not destroyed yet, in the
// order they woke (not the scene order): ray casts walk these instead of the
// whole scene.
const std::vector<BoxCollider*>& CollidersOf(const Runtime& runtime);

}  // namespace host
