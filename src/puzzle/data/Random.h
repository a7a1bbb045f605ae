#pragma once

#include <cstdint>
#include <random>

namespace GamePlay {

// One stream of random numbers with our own mapping to ranges, so a seed gives
// the same game on every standard library.
class RandomSource {
  public:
    explicit RandomSource(uint64_t seed = 0) : engine_(seed) {}
    void Seed(uint64_t seed) { engine_.seed(seed); }

    uint64_t Next() { return engine_(); }
    // Uniform in [minInclusive, maxExclusive); an empty range gives minInclusive.
    int Range(int minInclusive, int maxExclusive);
    // The engine as it stands, for tools that continue the stream elsewhere.
    const std::mt19937_64& Engine() const { return engine_; }

  private:
    std::mt19937_64 engine_;
};

// The random sources that have their own stream.
enum class RandomStream : uint64_t {
    Shared = 1,           // colour and list utilities
    GamePlayService = 2,  // replay level picks
    FillController = 3,   // board filling
};

// Where every random number of the puzzle comes from. SeedAll makes a whole
// run reproducible; without it the first use seeds from the device.
class Random {
  public:
    Random() = delete;

    static void SeedAll(uint64_t seed);
    static uint64_t MasterSeed();

    // The one source shared by the colour and list utilities.
    static RandomSource& Shared();
    // A seed for a new source of `stream`. Successive calls give different
    // seeds, all derived from the master seed, so the n-th board of a seeded
    // run fills the same way every time.
    static uint64_t SeedFor(RandomStream stream);
};

}  // namespace GamePlay
