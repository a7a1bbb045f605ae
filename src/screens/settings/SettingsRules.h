#pragma once

#include <array>
#include <string>
#include <string_view>

// The settings family's decisions, as plain functions over plain data.
namespace Screens::Settings {

// Which face of a two-faced switch button shows.
struct SwitchFaces {
    bool active = false;
    bool passive = false;
    friend bool operator==(const SwitchFaces&, const SwitchFaces&) = default;
};
constexpr SwitchFaces FacesFor(bool on) {
    return {on, !on};
}

// What the background music does once the sound switch has been flipped.
enum class MusicAfterSound {
    PlayBackground,  // the background music, if the music switch allows it
    Stop,
};
constexpr MusicAfterSound MusicAfterSoundSwitch(bool soundNowOn) {
    return soundNowOn ? MusicAfterSound::PlayBackground : MusicAfterSound::Stop;
}

// The debug page's country buttons (children of "root_node/imgBg/Countries")
// and the country code each stores.
struct CountryButton {
    std::string_view button;
    std::string_view code;
};
inline constexpr std::array<CountryButton, 14> kCountryButtons{{
    {"areaUs_btn", "US"},
    {"areaBr_btn", "BR"},
    {"areaIn_btn", "IN"},
    {"areaId_btn", "ID"},
    {"mx_btn", "MX"},
    {"ru_btn", "RU"},
    {"ph_btn", "PH"},
    {"pk_btn", "PK"},
    {"th_btn", "TH"},
    {"ng_btn", "NG"},
    {"vn_btn", "VN"},
    {"eg_btn", "EG"},
    {"bd_btn", "BD"},
    {"my_btn", "MY"},
}};

// "on" / "off", as the debug page's switch texts read.
constexpr std::string_view OnOffText(bool on) {
    return on ? "on" : "off";
}

// The version line of the debug page: a space, then the version.
std::string VersionText(std::string_view version);

// The debug page's identifier line: the audit flag, the device id, the
// client id and the advertising id, with the testers' labels.
struct DeviceFacts {
    bool audit = false;
    std::string deviceId;
    std::string clientId;
    std::string advertisingId;
};
std::string ParameterText(const DeviceFacts& facts);

}  // namespace Screens::Settings
