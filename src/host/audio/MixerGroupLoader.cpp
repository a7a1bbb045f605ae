/*
 * Builds a mixer group from a JSON asset, starting from the defaults and overwriting only the
 * fields that hold usable values. The result is never null, so callers need no fallback of their
 * own.
 */
#include "host/audio/MixerGroupLoader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

#include "host/core/Log.h"

namespace host {

std::shared_ptr<AudioMixerGroup> LoadMixerGroup(const std::filesystem::path& resourcesRoot,
                                                const std::string& resourcePath) {
    auto group = std::make_shared<AudioMixerGroup>();
    const std::filesystem::path file = resourcesRoot / (resourcePath + ".json");
    std::error_code ec;
    if (resourcePath.find("..") != std::string::npos ||
        !std::filesystem::is_regular_file(file, ec)) {
        log::Warning("Mixer group {} not found; using the default group", resourcePath);
        return group;
    }

    std::ifstream in(file, std::ios::binary);
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // ends in the check below.
    nlohmann::json json = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) {
        log::Error("Mixer group {} is not a JSON object; using the default group", file.string());
        return group;
    }
    if (auto name = json.find("name"); name != json.end()) {
        // An empty name also keeps the default.
        if (name->is_string() && !name->get<std::string>().empty())
            group->name = name->get<std::string>();
        else
            log::Warning("Mixer group {}: \"name\" is not a text; keeping {}", file.string(),
                         group->name);
    }
    if (auto volume = json.find("volume"); volume != json.end()) {
        // A volume of 1.5 becomes 1, while the text "0.5" is not a number and leaves the default.
        if (volume->is_number())
            group->volume = std::clamp(volume->get<float>(), 0.0f, 1.0f);
        else
            log::Warning("Mixer group {}: \"volume\" is not a number; keeping {}", file.string(),
                         group->volume);
    }
    return group;
}

}  // namespace host
