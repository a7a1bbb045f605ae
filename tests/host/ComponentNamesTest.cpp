#include <gtest/gtest.h>

#include <string>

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
    const auto names = registry.Names();
    EXPECT_GE(names.size(), 14u);
    for (const std::string& name : names) {
        const auto component = registry.Create(name);
        ASSERT_TRUE(component) << name;
        EXPECT_EQ(component->TypeName(), name);
    }
    for (const char* shipped : {"Camera", "BoxCollider", "MeshRenderer", "Outline", "Image", "Text",
                                "Canvas", "Selectable", "ParticleSystem"}) {
        EXPECT_TRUE(registry.Has(shipped)) << shipped;
    }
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
