#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace GamePlay::Model {

// The game's shared random stream as the sorting draws from it: the same
// engine, the same mapping to a range and the same shuffle, so a model fed
// the game's stream shuffles neighbours exactly as the board does. Counts
// its draws, so a stored board only keeps a number and not the engine.
class ModelRandom {
  public:
    ModelRandom() = default;
    explicit ModelRandom(const std::mt19937_64& engine) : engine_(engine) {}

    uint64_t Next() {
        ++draws_;
        return engine_();
    }
    // Uniform in [minInclusive, maxExclusive); an empty range gives minInclusive.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive)
            return minInclusive;
        const uint64_t span =
            static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
        const uint64_t threshold = (0 - span) % span;
        uint64_t r = Next();
        while (r < threshold)
            r = Next();
        return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
    }
    template <class T>
    void Shuffle(std::vector<T>& list) {
        size_t n = list.size();
        while (n > 1) {
            const auto k = static_cast<size_t>(Range(0, static_cast<int>(n)));
            --n;
            std::swap(list[k], list[n]);
        }
    }
    // Skips ahead to `draws` draws from `start`.
    void Restore(const std::mt19937_64& start, uint64_t draws) {
        engine_ = start;
        engine_.discard(draws);
        draws_ = draws;
    }
    uint64_t Draws() const { return draws_; }

  private:
    std::mt19937_64 engine_;
    uint64_t draws_ = 0;
};

}  // namespace GamePlay::Model
