// Per-frame cost of many float tweens: ours against tweeny, same workload.
// Each frame advances 10,000 tweens by 1/60 s and stores every value where
// the game would read it. Reported as ns per tween per frame.

#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <vector>

#include "host/core/Runtime.h"
#include "host/tween/Tweens.h"

namespace {

constexpr int kTweens = 10000;
constexpr float kFrame = 1.0f / 60.0f;

void Report(benchmark::State& state) {
    const double tweens = static_cast<double>(state.iterations()) * kTweens;
    state.SetItemsProcessed(static_cast<int64_t>(tweens));
    state.counters["per_tween"] =
        benchmark::Counter(tweens, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void HostFloatTweens(benchmark::State& state, host::Ease ease) {
    host::Runtime runtime;
    std::vector<float> values(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i) {
        float* v = &values[i];
        // Long and endless, so every frame measures a tween in mid-flight.
        host::tweens::To<float>([v] { return *v; }, [v](float x) { *v = x; },
                                100.0f + static_cast<float>(i), 50.0f)
            .SetEase(ease)
            .SetLoops(-1);
    }
    host::TweenManager& manager = runtime.Tweens();
    manager.Update(0, 0);  // start them all: start values are read once, not per frame
    for (auto _ : state) {
        manager.Update(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    Report(state);
}

template <class Easing>
void TweenyFloatTweens(benchmark::State& state, Easing easing) {
    std::vector<float> values(kTweens, 0.0f);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        // tweeny counts integer milliseconds, at most 65535 per point.
        tweens.push_back(
            tweeny::from(0.0f).to(100.0f + static_cast<float>(i)).during(50000).via(easing));
    }
    const int32_t frameMs = static_cast<int32_t>(kFrame * 1000.0f);
    for (auto _ : state) {
        for (int i = 0; i < kTweens; ++i)
            values[i] = tweens[i].step(frameMs);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    Report(state);
}

void BM_HostLinear(benchmark::State& state) {
    HostFloatTweens(state, host::Ease::Linear);
}
void BM_TweenyLinear(benchmark::State& state) {
    TweenyFloatTweens(state, tweeny::easing::linear);
}
void BM_HostOutQuad(benchmark::State& state) {
    HostFloatTweens(state, host::Ease::OutQuad);
}
void BM_TweenyOutQuad(benchmark::State& state) {
    TweenyFloatTweens(state, tweeny::easing::quadraticOut);
}

BENCHMARK(BM_HostLinear);
BENCHMARK(BM_TweenyLinear);
BENCHMARK(BM_HostOutQuad);
BENCHMARK(BM_TweenyOutQuad);

}  // namespace
