#include <gtest/gtest.h>

#include <string>

#include "common/ComponentNames.h"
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
    testing_support::ExpectEveryComponentBuiltByItsName(
        registry, {"PageBase", "TipLayer", "TipLoading", "Button"});
}

}  // namespace
