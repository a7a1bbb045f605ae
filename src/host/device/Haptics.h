#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <string_view>
#include <vector>

namespace host {

// The feedback patterns the game asks for; the names follow the usual mobile
// haptic generators so a phone build can map them one to one.
enum class HapticKind {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
};

std::string_view ToString(HapticKind kind);

// Desktops have nothing to vibrate, so this keeps a record of what was asked
// for; tests check game feedback through it. It is quiet on purpose: a tap can
// ask for feedback many times a second. Use from one thread (the game loop).
class HapticsDevice {
  public:
    // The record keeps the latest requests only, so a long session does not
    // grow it without end.
    static constexpr size_t kMaxRecorded = 1024;

    void Play(HapticKind kind);
    // Durations of zero or less ask for nothing and are ignored.
    void Vibrate(std::chrono::milliseconds duration);

    // Follows the player's "vibration" setting; when off, requests are dropped.
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsEnabled() const { return enabled_; }

    std::vector<HapticKind> Recorded() const;
    std::vector<std::chrono::milliseconds> RecordedVibrations() const;
    void ClearRecorded();

  private:
    bool enabled_ = true;
    std::deque<HapticKind> kinds_;
    std::deque<std::chrono::milliseconds> vibrations_;
};

}  // namespace host
