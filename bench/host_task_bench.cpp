// Cost of resuming many coroutines that each wait for the next frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "host/core/Await.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/core/Task.h"

namespace {

// Starts many endless coroutines and times the frame step that resumes each of them once and
// leaves it waiting again.
host::Task<void> Ticker(host::CancellationToken token, int64_t& ticks) {
    while (true) {
        co_await host::NextFrame(host::Phase::Update, token);
        ++ticks;
    }
}

void BM_TasksWaitingForNextFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    host::log::SetLevel("error");
    host::Runtime runtime;
    host::CancellationSource stop;
    int64_t ticks = 0;
    for (int i = 0; i < count; ++i)
        Ticker(stop.Token(), ticks).Forget();
    for (auto _ : state) {
        runtime.Step(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(ticks);
    state.SetItemsProcessed(state.iterations() * count);
    // Inverted rate, so elapsed seconds per resume: a 1 ms step over 10,000 tasks shows as 100n.
    state.counters["ns_per_task"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The coroutines hold a reference to ticks, so they are cancelled and given one more step
    // while it still exists.
    stop.Cancel();
    runtime.Step(0);
}
BENCHMARK(BM_TasksWaitingForNextFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
