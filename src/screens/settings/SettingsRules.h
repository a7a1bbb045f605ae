#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

// Characters of a UTF-8 text (code points; a broken byte counts as one).
size_t CodePoints(std::string_view utf8);

// Paragraphs stacked down a scroll view's content, each as tall as the lines
// its text is expected to take. The estimate is on the safe side for every
// script the game ships (a line holds at least `charsPerLine` characters), so
// paragraphs never overlap; an empty paragraph takes no room.
struct ParagraphStack {
    struct Slot {
        float top = 0;  // below the content's top edge
        float height = 0;
    };
    std::vector<Slot> slots;
    float contentHeight = 0;
};
struct ParagraphMetrics {
    size_t charsPerLine = 34;
    float lineHeight = 62;
    float gap = 36;      // between two paragraphs
    float padding = 20;  // above the first and below the last
};
ParagraphStack StackParagraphs(const std::vector<std::string>& texts,
                               const ParagraphMetrics& metrics);

}  // namespace Screens::Settings
