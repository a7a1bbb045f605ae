// Event bus publication against boost::signals2 and a plain loop over
// std::function (the lower bound), and one timer group ticking 10,000
// entries per frame.
#include <benchmark/benchmark.h>

#include <boost/signals2.hpp>
#include <functional>
#include <vector>

#include "framework/core/EventHub.h"
#include "framework/core/Nectra.h"
#include "framework/timers/TimerService.h"
#include "host/core/Runtime.h"
#include "host/device/Paths.h"

namespace {

int64_t sink = 0;

// Every side runs the same handler body on the same arguments, passed by
// const reference, with the same barriers around each publication.
template <class Data>
void Count(const Data& d) {
    sink += static_cast<int64_t>(d.Count());
}

void BM_EventHubPublish(benchmark::State& state) {
    Tessora::EventHub hub;
    for (int i = 0; i < state.range(0); ++i)
        hub.Subscribe("EventMoneyUpdate",
                      Tessora::SyncHandler([](const Tessora::EventData& d) { Count(d); }));
    const Tessora::ArgList args{1};
    for (auto _ : state) {
        benchmark::DoNotOptimize(&args);
        hub.Publish("EventMoneyUpdate", args);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Through a channel kept by the publisher: no key lookup per publication.
void BM_EventHubPublishChannel(benchmark::State& state) {
    Tessora::EventHub hub;
    for (int i = 0; i < state.range(0); ++i)
        hub.Subscribe("EventMoneyUpdate",
                      Tessora::SyncHandler([](const Tessora::EventData& d) { Count(d); }));
    Tessora::EventChannel& channel = hub.Channel("EventMoneyUpdate");
    const Tessora::ArgList args{1};
    for (auto _ : state) {
        benchmark::DoNotOptimize(&args);
        channel.Publish(args);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Signals2(benchmark::State& state) {
    boost::signals2::signal<void(const Tessora::ArgList&)> signal;
    for (int i = 0; i < state.range(0); ++i)
        signal.connect([](const Tessora::ArgList& a) { Count(a); });
    const Tessora::ArgList args{1};
    for (auto _ : state) {
        benchmark::DoNotOptimize(&args);
        signal(args);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PlainFunctionVector(benchmark::State& state) {
    std::vector<std::function<void(const Tessora::ArgList&)>> handlers;
    for (int i = 0; i < state.range(0); ++i)
        handlers.emplace_back([](const Tessora::ArgList& a) { Count(a); });
    const Tessora::ArgList args{1};
    for (auto _ : state) {
        benchmark::DoNotOptimize(&args);
        for (const auto& h : handlers)
            h(args);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_EventHubPublish)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_EventHubPublishChannel)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_Signals2)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_PlainFunctionVector)->Arg(1)->Arg(10)->Arg(100);

// One frame of a group holding 10,000 live entries (half per-frame, half
// interval timers), through the real frame loop.
void BM_TimerGroupTick10k(benchmark::State& state) {
    host::Runtime runtime;
    Tessora::Timers::TimerService service(runtime);
    service.Init();
    auto& timer = service.GetTimer("default");
    for (int i = 0; i < 5000; ++i) {
        timer.AddEveryTick(
            -1, [](float dt) { sink += dt > 0; }, -1);
        timer.AddRepeat(
            0.5f, [](int n) { sink += n; }, -1);
    }
    runtime.Step(1.0f / 60);
    for (auto _ : state)
        runtime.Step(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TimerGroupTick10k);

}  // namespace
