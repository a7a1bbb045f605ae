#pragma once

#include <cstddef>

namespace host {

// The fixed phases of one frame, in the order they run. Component Update runs
// in Update, LateUpdate in PreLateUpdate; drawing follows PostLateUpdate.
enum class Phase { Initialization, EarlyUpdate, PreUpdate, Update, PreLateUpdate, PostLateUpdate };
inline constexpr size_t kPhaseCount = 6;

// Where a phase hook runs in its phase: before the phase's own work (component
// updates and the scheduler's resumes for that phase) or after it. Hooks at
// the same position run in the order they were added.
enum class HookPosition { BeforePhaseWork, AfterPhaseWork };

}  // namespace host
