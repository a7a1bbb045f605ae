#pragma once

#include "puzzle/data/ColorType.h"

// One-letter colours for boards written out in tests: seats read like the
// board ("A A B _").
namespace puzzle_test::colors {

using GamePlay::Data::ColorType;

inline constexpr ColorType A = ColorType::RED;
inline constexpr ColorType R = ColorType::RED;
inline constexpr ColorType B = ColorType::BLUE;
inline constexpr ColorType C = ColorType::GREEN;
inline constexpr ColorType _ = ColorType::NONE;

}  // namespace puzzle_test::colors
