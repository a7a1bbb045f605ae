#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace host {

// What happens when a tween with several loops starts its next one.
enum class LoopType : uint8_t {
    Restart,      // jumps back to the start value
    Yoyo,         // plays backwards, then forwards again
    Incremental,  // carries on from where the last loop ended, adding the same change
};

// How rotation tweens read their Euler-angle argument.
enum class RotateMode : uint8_t {
    Shortest,      // to that orientation, along the shortest arc
    Beyond360,     // Euler angles interpolated from the current ones: 0 to 720 spins twice
    LocalAxisAdd,  // the given rotation added onto the current one, about the node's own axes
    WorldAxisAdd,  // the same, about the parent's (or world) axes
};

// How a path tween connects its waypoints.
enum class PathType : uint8_t {
    Linear,      // straight segments
    CatmullRom,  // a smooth curve through every point
};

// A tag for killing groups of tweens. Ints and strings are different ids:
// 5 and "5" do not match. A default-made id matches nothing.
class TweenId {
  public:
    TweenId() = default;
    TweenId(int value) : value_(value) {}  // NOLINT: ids are written as plain values
    TweenId(const char* value) : value_(std::string(value)) {}       // NOLINT
    TweenId(std::string_view value) : value_(std::string(value)) {}  // NOLINT
    TweenId(std::string value) : value_(std::move(value)) {}         // NOLINT

    bool IsSet() const { return !std::holds_alternative<std::monostate>(value_); }
    bool operator==(const TweenId& other) const = default;

  private:
    std::variant<std::monostate, int, std::string> value_;
};

}  // namespace host
