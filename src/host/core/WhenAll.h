#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "host/core/CompletionSignal.h"
#include "host/core/Task.h"

namespace host {

// Completes when every task has completed; rethrows the first error (in list
// order) once all are done.
Task<void> WhenAll(std::vector<Task<void>> tasks);

// Completes when the first task completes, with its index; rethrows its error.
// The others run on.
Task<size_t> WhenAny(std::vector<Task<void>> tasks);

template <class... Tasks>
Task<void> WhenAll(Task<void> first, Tasks... rest) {
    std::vector<Task<void>> tasks;
    tasks.push_back(std::move(first));
    (tasks.push_back(std::move(rest)), ...);
    return WhenAll(std::move(tasks));
}

}  // namespace host
