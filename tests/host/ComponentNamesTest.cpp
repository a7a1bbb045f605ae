#include <gtest/gtest.h>

#include <string>

#include "common/ComponentNames.h"
#include "host/core/Component.h"
#include "host/core/Runtime.h"
#include "host/physics/Camera.h"
#include "host/render/HostComponents.h"
#include "host/scene/Template.h"

// A component's type name is written once: templates build it by that name
// and its TypeName() (in logs) reports the same.
namespace host {
namespace {

TEST(ComponentNames, EveryHostComponentIsBuiltByTheNameItReports) {
    Runtime runtime;
    ComponentRegistry registry;
    RegisterHostComponents(registry);
    EXPECT_GE(registry.Names().size(), 14u);
    testing_support::ExpectEveryComponentBuiltByItsName(
        registry, {"Camera", "BoxCollider", "MeshRenderer", "Outline", "Image", "Text", "RichText",
                   "Canvas", "Selectable", "ParticleSystem"});
}

TEST(ComponentNames, AnotherNameBuildsTheSameType) {
    ComponentRegistry registry;
    registry.Register<Camera>("MainCamera");
    const auto component = registry.Create("MainCamera");
    ASSERT_TRUE(component);
    EXPECT_EQ(component->TypeName(), Camera::kTypeName);
    EXPECT_FALSE(registry.Has("Camera"));
}

}  // namespace
}  // namespace host
