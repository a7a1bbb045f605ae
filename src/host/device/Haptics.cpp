/*
 * Turns haptic events into rumble on an optional output and keeps a bounded history of them. Play
 * looks up a fixed pattern for its kind, while Vibrate runs at full strength for a given time.
 * Both do nothing when the device is disabled, and both record before checking for an output, so
 * the history fills without one.
 */
#include "host/device/Haptics.h"

namespace host {
namespace {

template <class T>
void PushBounded(std::deque<T>& record, T value) {
    // Dropping the oldest entry before adding keeps the size at the limit. The equality test
    // suffices because each call adds one entry; the limit must be at least 1, as pop_front on an
    // empty deque is undefined.
    if (record.size() == HapticsDevice::kMaxRecorded) {
        record.pop_front();
    }
    record.push_back(value);
}

}  // namespace

std::string_view ToString(HapticKind kind) {
    switch (kind) {
        case HapticKind::Selection:
            return "Selection";
        case HapticKind::Success:
            return "Success";
        case HapticKind::Warning:
            return "Warning";
        case HapticKind::Failure:
            return "Failure";
        case HapticKind::LightImpact:
            return "LightImpact";
        case HapticKind::MediumImpact:
            return "MediumImpact";
        case HapticKind::HeavyImpact:
            return "HeavyImpact";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "Unknown";
}

// Strengths here stay at or below 0.9, under the 1.0 that Vibrate uses. An unknown kind gives zero
// strength and zero time.
RumblePattern RumbleFor(HapticKind kind) {
    using std::chrono::milliseconds;
    switch (kind) {
        case HapticKind::Selection:
            return {0.0f, 0.25f, milliseconds(20)};
        case HapticKind::Success:
            return {0.3f, 0.6f, milliseconds(120)};
        case HapticKind::Warning:
            return {0.5f, 0.5f, milliseconds(160)};
        case HapticKind::Failure:
            return {0.8f, 0.4f, milliseconds(240)};
        case HapticKind::LightImpact:
            return {0.2f, 0.3f, milliseconds(40)};
        case HapticKind::MediumImpact:
            return {0.45f, 0.5f, milliseconds(60)};
        case HapticKind::HeavyImpact:
            return {0.9f, 0.7f, milliseconds(90)};
    }
    return {0.0f, 0.0f, milliseconds(0)};
}

void HapticsDevice::Play(HapticKind kind) {
    if (!enabled_) {
        return;
    }
    PushBounded(kinds_, kind);
    if (output_) {
        const RumblePattern pattern = RumbleFor(kind);
        output_->Rumble(pattern.low, pattern.high, pattern.duration);
    }
}

void HapticsDevice::Vibrate(std::chrono::milliseconds duration) {
    // Zero and negative durations are neither recorded nor sent.
    if (!enabled_ || duration.count() <= 0) {
        return;
    }
    PushBounded(vibrations_, duration);
    if (output_) {
        output_->Rumble(1.0f, 1.0f, duration);
    }
}

// Returns a copy, oldest first. Kinds and vibrations are kept apart, so their order relative to
// each other is not recorded.
std::vector<HapticKind> HapticsDevice::Recorded() const {
    return {kinds_.begin(), kinds_.end()};
}

std::vector<std::chrono::milliseconds> HapticsDevice::RecordedVibrations() const {
    return {vibrations_.begin(), vibrations_.end()};
}

// Empties both histories; the enabled flag and the output stay as they are.
void HapticsDevice::ClearRecorded() {
    kinds_.clear();
    vibrations_.clear();
}

}  // namespace host
