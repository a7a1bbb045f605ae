#pragma once

#include <string>
#include <string_view>

namespace host {
class HapticsDevice;
}

namespace Tessora::Audio {

enum class HapticType {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
};

// Device feedback behind the player's vibration switch. Nothing happens until
// the app attaches the platform's haptics device (editor-like runs, tools and
// most tests have none), and nothing happens while the switch is off.
class Haptics {
  public:
    Haptics() = delete;

    // The switch; written by whoever sets vibration last (settings page or
    // the sound service's haptic switch).
    static bool enabled;

    // The device to drive, and the model string it reports; null detaches.
    static void Attach(host::HapticsDevice* device, std::string deviceModel = {});
    static host::HapticsDevice* Device();

    static void Play(HapticType type);
    static void Selection() { Play(HapticType::Selection); }
    static void Success() { Play(HapticType::Success); }
    static void Warning() { Play(HapticType::Warning); }
    static void Failure() { Play(HapticType::Failure); }
    static void Light() { Play(HapticType::LightImpact); }
    static void Medium() { Play(HapticType::MediumImpact); }
    static void Heavy() { Play(HapticType::HeavyImpact); }
    // The device's plain default vibration.
    static void Vibrate();

    // Older phones whose haptic engine only knows the plain vibration.
    static bool IsLegacyHapticDevice();
    static bool IsLegacyHapticDevice(std::string_view deviceModel);
};

}  // namespace Tessora::Audio
