#pragma once

#include <utility>
#include <vector>

#include "puzzle/data/Random.h"

namespace GamePlay::Extension {

class ListUtils {
  public:
    ListUtils() = delete;

    // In-place Fisher-Yates on the shared source; returns the same list.
    template <class T>
    static std::vector<T>& Shuffle(std::vector<T>& list) {
        RandomSource& random = Random::Shared();
        size_t n = list.size();
        while (n > 1) {
            const auto k = static_cast<size_t>(random.Range(0, static_cast<int>(n)));
            --n;
            std::swap(list[k], list[n]);
        }
        return list;
    }
};

}  // namespace GamePlay::Extension
