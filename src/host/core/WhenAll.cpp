/*
 * Joins tasks that have already started: one coroutine awaits the whole list in order, the other
 * hands each task to a detached watcher and waits on a signal in shared state, which the first
 * finisher sets.
 */
#include "host/core/WhenAll.h"

#include <exception>

namespace host {

Task<void> WhenAll(std::vector<Task<void>> tasks) {
    std::exception_ptr first;
    for (auto& task : tasks) {
        try {
            co_await task;
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

namespace {

struct AnyState {
    CompletionSignal done;
    size_t winner = 0;
    std::exception_ptr error;
};

Task<void> WatchForAny(Task<void> task, size_t index, std::shared_ptr<AnyState> state) {
    std::exception_ptr error;
    try {
        co_await task;
    } catch (...) {
        error = std::current_exception();
    }
    // Later finishers find the signal set, so their results and caught errors are dropped.
    if (!state->done.IsSet()) {
        state->winner = index;
        state->error = error;
        state->done.Signal();
    }
}

}  // namespace

Task<size_t> WhenAny(std::vector<Task<void>> tasks) {
    auto state = std::make_shared<AnyState>();
    for (size_t i = 0; i < tasks.size(); ++i) {
        WatchForAny(std::move(tasks[i]), i, state).Forget();
    }
    // An empty list has no watcher to signal, so it completes here with index 0.
    if (tasks.empty())
        state->done.Signal();
    co_await state->done;
    if (state->error)
        std::rethrow_exception(state->error);
    co_return state->winner;
}

}  // namespace host
