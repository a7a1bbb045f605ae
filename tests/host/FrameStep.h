#pragma once

namespace host_test {

// One frame at 60 frames a second, the step the runtime tests advance by.
inline constexpr float kDt = 1.0f / 60.0f;

}  // namespace host_test
