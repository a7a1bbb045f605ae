/*
 * Passes haptic requests on to the attached device, or drops them silently when the switch is off
 * or no device is attached. Attach sets the device and model string that the other functions read;
 * both are process-wide and unlocked, so calls must not race with it.
 */
#include "config/Haptics.h"

#include <chrono>

#include "host/device/Haptics.h"

namespace Tessora::Audio {

namespace {

// What a phone does for a plain vibrate call when no length is given.
constexpr std::chrono::milliseconds kDefaultVibration{400};

// Not owned: whoever attaches a device has to keep it alive until Attach(nullptr) or another
// device replaces it.
host::HapticsDevice* attachedDevice = nullptr;
std::string attachedModel;

host::HapticKind ToKind(HapticType type) {
    switch (type) {
        case HapticType::Selection:
            return host::HapticKind::Selection;
        case HapticType::Success:
            return host::HapticKind::Success;
        case HapticType::Warning:
            return host::HapticKind::Warning;
        case HapticType::Failure:
            return host::HapticKind::Failure;
        case HapticType::LightImpact:
            return host::HapticKind::LightImpact;
        case HapticType::MediumImpact:
            return host::HapticKind::MediumImpact;
        case HapticType::HeavyImpact:
            return host::HapticKind::HeavyImpact;
    }
    // Reached only by a value outside the named enumerators, such as one cast from an integer.
    return host::HapticKind::Selection;
}

}  // namespace

bool Haptics::enabled = true;

void Haptics::Attach(host::HapticsDevice* device, std::string deviceModel) {
    attachedDevice = device;
    // Detaching also clears the model, so IsLegacyHapticDevice() then answers false.
    attachedModel = device ? std::move(deviceModel) : std::string{};
}

host::HapticsDevice* Haptics::Device() {
    return attachedDevice;
}

void Haptics::Play(HapticType type) {
    if (!enabled || !attachedDevice)
        return;
    attachedDevice->Play(ToKind(type));
}

void Haptics::Vibrate() {
    if (!enabled || !attachedDevice)
        return;
    attachedDevice->Vibrate(kDefaultVibration);
}

bool Haptics::IsLegacyHapticDevice() {
    return IsLegacyHapticDevice(attachedModel);
}

bool Haptics::IsLegacyHapticDevice(std::string_view deviceModel) {
    // Whole strings are compared: "iPhone8,1" matches, "iPhone8,10" does not.
    return deviceModel == "iPhone8,1" || deviceModel == "iPhone8,2";
}

}  // namespace Tessora::Audio
