#include "vendors/sim/Random.h"

#include <cmath>
#include <numbers>

namespace vendors::sim {

namespace {

// FNV-1a, to turn the salt into a number that is the same on every platform.
uint64_t Hash(std::string_view text) {
    uint64_t h = 1469598103934665603ull;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

Random::Random(uint64_t seed, std::string_view salt) {
    std::seed_seq sequence{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32),
                           static_cast<uint32_t>(Hash(salt)),
                           static_cast<uint32_t>(Hash(salt) >> 32)};
    engine_.seed(sequence);
}

// Drawn from the engine's bits directly: the standard distributions may
// differ between library versions, and a seed should replay everywhere.
double Random::Uniform(double min, double max) {
    const double unit = static_cast<double>(engine_() >> 11) * 0x1.0p-53;
    return min + (max - min) * unit;
}

bool Random::Chance(double probability) {
    if (probability <= 0)
        return false;
    if (probability >= 1)
        return true;
    return Uniform(0, 1) < probability;
}

double Random::LogNormal(double median, double sigma) {
    if (sigma <= 0 || median <= 0)
        return median;
    // Box-Muller; the first uniform is kept away from 0 for the logarithm.
    const double u1 = Uniform(0x1.0p-53, 1);
    const double u2 = Uniform(0, 1);
    const double normal = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
    return median * std::exp(sigma * normal);
}

size_t Random::Weighted(const std::vector<double>& weights) {
    double total = 0;
    for (const double w : weights)
        total += w > 0 ? w : 0;
    if (total <= 0)
        return 0;
    double at = Uniform(0, total);
    for (size_t i = 0; i < weights.size(); ++i) {
        const double w = weights[i] > 0 ? weights[i] : 0;
        if (at < w)
            return i;
        at -= w;
    }
    // Rounding at the very top: the last network with a weight.
    for (size_t i = weights.size(); i-- > 0;)
        if (weights[i] > 0)
            return i;
    return 0;
}

std::string Random::Hex(size_t digits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(digits);
    for (size_t i = 0; i < digits; ++i)
        text += kDigits[engine_() & 15];
    return text;
}

std::string Random::Uuid() {
    std::string text = Hex(32);
    text[12] = '4';
    text[16] = "89ab"[engine_() & 3];
    return text.substr(0, 8) + "-" + text.substr(8, 4) + "-" + text.substr(12, 4) + "-" +
           text.substr(16, 4) + "-" + text.substr(20);
}

}  // namespace vendors::sim
