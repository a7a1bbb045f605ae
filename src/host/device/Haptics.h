#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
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

// Something that can really shake: on the desktop, a connected game
// controller's rumble motors. Strengths are 0..1 for the low- and
// high-frequency motors. Returns false when nothing could rumble.
class HapticOutput {
  public:
    virtual ~HapticOutput() = default;
    virtual bool Rumble(float low, float high, std::chrono::milliseconds duration) = 0;
};

// How hard and how long each kind rumbles a controller.
struct RumblePattern {
    float low;
    float high;
    std::chrono::milliseconds duration;
};
RumblePattern RumbleFor(HapticKind kind);

// Desktops have no vibration motor, so this keeps a record of what was asked
// for (and rumbles a game controller when an output is given and one is
// connected); tests check game feedback through the record. It is quiet on purpose: a tap can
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

    // Where requests also go; null (the default) only records them.
    void SetOutput(std::unique_ptr<HapticOutput> output) { output_ = std::move(output); }

    std::vector<HapticKind> Recorded() const;
    std::vector<std::chrono::milliseconds> RecordedVibrations() const;
    void ClearRecorded();

  private:
    bool enabled_ = true;
    std::unique_ptr<HapticOutput> output_;
    std::deque<HapticKind> kinds_;
    std::deque<std::chrono::milliseconds> vibrations_;
};

}  // namespace host
