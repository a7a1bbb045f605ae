// FNV-1a, the byte hash of board keys and states.
#pragma once

#include <cstdint>

namespace GamePlay::Model {

inline constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;
inline constexpr uint64_t kFnvPrime = 0x100000001b3ull;

inline void FnvMix(uint64_t& h, uint8_t byte) {
    h ^= byte;
    h *= kFnvPrime;
}

}  // namespace GamePlay::Model
