/*
 * Derives the puzzle's random streams from one master seed kept in a single State. SeedAll sets
 * that seed and restarts the counters; the other entry points go through Seeded, which draws a
 * seed from the device on first use.
 */
#include "puzzle/data/Random.h"

#include <array>

namespace GamePlay {

namespace {

uint64_t SplitMix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

constexpr size_t kStreams = 4;

struct State {
    bool seeded = false;
    uint64_t master = 0;
    RandomSource shared;
    std::array<uint64_t, kStreams> drawn{};
};

State& GetState() {
    static State state;
    return state;
}

uint64_t StreamSeed(uint64_t master, RandomStream stream, uint64_t index) {
    return SplitMix(SplitMix(master ^ (static_cast<uint64_t>(stream) * 0xD1B54A32D192ED03ull)) +
                    index);
}

State& Seeded() {
    State& state = GetState();
    // SeedAll fetches the state with GetState and not through this function, or the first seeding
    // would call itself without end.
    if (!state.seeded) {
        std::random_device device;
        const uint64_t seed = (static_cast<uint64_t>(device()) << 32) ^ device();
        Random::SeedAll(seed);
    }
    return state;
}

}  // namespace

int RandomSource::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Reject the low values that would make the modulo uneven.
    const uint64_t threshold = (0 - span) % span;
    // With a span of 10, 2^64 leaves a remainder of 6, so 0 to 5 are drawn again and the rest
    // splits evenly into tens.
    uint64_t r = Next();
    while (r < threshold)
        r = Next();
    return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

void Random::SeedAll(uint64_t seed) {
    State& state = GetState();
    state.seeded = true;
    state.master = seed;
    state.drawn.fill(0);
    state.shared.Seed(StreamSeed(seed, RandomStream::Shared, 0));
}

uint64_t Random::MasterSeed() {
    return Seeded().master;
}

RandomSource& Random::Shared() {
    return Seeded().shared;
}

uint64_t Random::SeedFor(RandomStream stream) {
    State& state = Seeded();
    const auto slot = static_cast<size_t>(stream) % kStreams;
    // Counting starts at 1; index 0 belongs to the seed SeedAll gives the shared source.
    return StreamSeed(state.master, stream, ++state.drawn[slot]);
}

}  // namespace GamePlay
