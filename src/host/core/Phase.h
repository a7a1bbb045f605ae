#pragma once

#include <cstddef>

namespace host {

// The fixed phases of one frame, in the order they run. Component Update runs
// in Update, LateUpdate in PreLateUpdate; drawing follows PostLateUpdate.
enum class Phase { Initialization, EarlyUpdate, PreUpdate, Update, PreLateUpdate, PostLateUpdate };
inline constexpr size_t kPhaseCount = 6;

}  // namespace host
