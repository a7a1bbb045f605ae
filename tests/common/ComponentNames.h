#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "host/scene/Template.h"

namespace testing_support {

// A component's type name is written once: templates build it by that name
// and its TypeName() (in logs) reports the same. `shipped` are the names the
// layer's templates rely on.
inline void ExpectEveryComponentBuiltByItsName(const host::ComponentRegistry& registry,
                                               std::initializer_list<const char*> shipped) {
    for (const char* name : shipped)
        EXPECT_TRUE(registry.Has(name)) << name;
    for (const std::string& name : registry.Names()) {
        const auto component = registry.Create(name);
        ASSERT_TRUE(component) << name;
        EXPECT_EQ(component->TypeName(), name);
    }
}

}  // namespace testing_support
