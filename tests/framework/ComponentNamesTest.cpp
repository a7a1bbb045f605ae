#include <gtest/gtest.h>

#include <string>

#include "framework/core/RegisterComponents.h"
#include "host/core/Component.h"
#include "host/core/Runtime.h"
#include "host/scene/Template.h"

// Page templates name these types; each is built by the name its
// TypeName() reports.
namespace {

TEST(FrameworkComponentNames, EveryComponentIsBuiltByTheNameItReports) {
    host::Runtime runtime;
    host::ComponentRegistry registry;
    Tessora::RegisterFrameworkComponents(registry);
    for (const char* shipped : {"PageBase", "TipLayer", "TipLoading", "Button"})
        EXPECT_TRUE(registry.Has(shipped)) << shipped;
    for (const std::string& name : registry.Names()) {
        const auto component = registry.Create(name);
        ASSERT_TRUE(component) << name;
        EXPECT_EQ(component->TypeName(), name);
    }
}

}  // namespace
