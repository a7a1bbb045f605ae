#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace host {
class AudioSource;
class Preferences;
}  // namespace host

namespace Tessora::Audio {

class AudioManager;

// The game's sound, music and vibration switches, kept in the stored
// preferences, and the few named clips the game plays through AudioManager.
class AudioStates {
  public:
    static constexpr std::string_view kSoundKey = "states.sound";
    static constexpr std::string_view kMusicKey = "states.music";
    static constexpr std::string_view kVibrationKey = "states.vibration";
    static constexpr std::string_view kSoundVolumeKey = "soundVolume";
    static constexpr std::string_view kMusicVolumeKey = "musicVolume";

    static constexpr std::string_view kBackgroundMusic = "Game_beijing";
    static constexpr std::string_view kButtonSound = "Game_button";
    static constexpr std::string_view kButtonErrorSound = "Game_btnError";
    static constexpr std::string_view kMoneySound = "Game_money";
    static constexpr float kMoneySoundScale = 0.3f;

    // Shortest gap between two haptic pulses of one channel, in seconds.
    static constexpr double kHapticMinGap = 0.05;
    static constexpr size_t kHapticChannels = 4;
    // The channel of the vibration switch's own feedback pulse.
    static constexpr size_t kVibrationFeedbackChannel = 1;

    // The one shared instance, made on first use.
    static AudioStates& Instance();

    // Registers AudioManager with the framework facade and routes the
    // player-data money sound here. Call before the facade starts.
    static void Install();

    // Seconds since the game started; the runtime's clock unless set (tests).
    void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }

    bool soundOn = true;
    bool musicOn = true;
    bool vibrationOn = true;

    // Reads the three switches: on exactly when the stored value is 1, and
    // on when nothing is stored.
    void LoadStates();
    bool IsSoundOn() const { return soundOn; }
    void SetSound(bool on);
    void SetMusic(bool on);
    void SetVibration(bool on);

    void PlayBackgroundMusic();
    void PlayMusicIfOn(const std::string& name);
    void StopMusic();
    void PauseMusic();
    void PlaySfx(const std::string& name, float scale = 1.0f);
    void PlayMoneySound();
    // Held to 0..1, applied and stored.
    void SetSoundVolume(float v);
    void SetMusicVolume(float v);

    // Only while music is on: starts the source if needed, sets it to
    // `from`, and eases its volume to `to` (in-out sine), then onDone.
    void FadeMusic(host::AudioSource* source, float duration, float from, float to,
                   std::function<void(host::AudioSource*)> onDone = {});

    // True (and the channel's time moves to now) when the channel's last
    // pulse is at least kHapticMinGap ago; channels out of range pass never.
    bool RateLimit(size_t channel);

    // Back to the defaults (tests).
    void Reset();

  private:
    AudioStates() = default;
    double Now() const;
    static AudioManager* Manager(std::string_view operation);
    static host::Preferences* Store(std::string_view operation);

    std::function<double()> clock_;
    std::array<double, kHapticChannels> lastHaptic_{};
};

// Held to 0..1: at or above 1 is 1, at or below 0 (and not-a-number) is 0.
float ClampVolume(float v);

}  // namespace Tessora::Audio
