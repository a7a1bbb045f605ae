#include "host/device/Haptics.h"

namespace host {
namespace {

template <class T>
void PushBounded(std::deque<T>& record, T value) {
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
    return "Unknown";
}

void HapticsDevice::Play(HapticKind kind) {
    if (!enabled_) {
        return;
    }
    PushBounded(kinds_, kind);
}

void HapticsDevice::Vibrate(std::chrono::milliseconds duration) {
    if (!enabled_ || duration.count() <= 0) {
        return;
    }
    PushBounded(vibrations_, duration);
}

std::vector<HapticKind> HapticsDevice::Recorded() const {
    return {kinds_.begin(), kinds_.end()};
}

std::vector<std::chrono::milliseconds> HapticsDevice::RecordedVibrations() const {
    return {vibrations_.begin(), vibrations_.end()};
}

void HapticsDevice::ClearRecorded() {
    kinds_.clear();
    vibrations_.clear();
}

}  // namespace host
