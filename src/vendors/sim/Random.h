#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace vendors::sim {

// The simulations' seeded source: the same seed and the same calls give the
// same run. Each simulator mixes its own salt into the run's seed, so adding
// a draw to one does not shift the others.
class Random {
  public:
    Random(uint64_t seed, std::string_view salt);

    double Uniform(double min, double max);
    bool Chance(double probability);
    // Log-normal around `median` with the given sigma (the median when 0).
    double LogNormal(double median, double sigma);
    // An index drawn by weight; 0 when no weight is above 0.
    size_t Weighted(const std::vector<double>& weights);
    // "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", lower case.
    std::string Uuid();
    std::string Hex(size_t digits);

  private:
    std::mt19937_64 engine_;
};

}  // namespace vendors::sim
