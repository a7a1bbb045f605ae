#pragma once

#include <gtest/gtest.h>

#include <glm/gtx/string_cast.hpp>

#include "host/core/Math.h"

namespace host_test {

// Whether every coordinate of `actual` is within `tolerance` of `expected`,
// naming both when not.
inline ::testing::AssertionResult Near(const host::Vec3& actual, const host::Vec3& expected,
                                       float tolerance = 1e-3f) {
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), host::Vec3(tolerance))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << glm::to_string(actual) << " is not within " << tolerance
                                         << " of " << glm::to_string(expected);
}

// One expectation per coordinate.
inline void ExpectVec3(const host::Vec3& actual, const host::Vec3& expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

}  // namespace host_test
