#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "host/audio/Audio.h"

namespace host {

// Reads a mixer group asset, "<root>/<path>.json" holding
// {"name": "Master", "volume": 1.0}. A missing or unreadable asset is logged
// and gives the default group (Master at full volume), so sound still plays.
// Missing fields keep their defaults; the volume is clamped to 0..1.
std::shared_ptr<AudioMixerGroup> LoadMixerGroup(const std::filesystem::path& resourcesRoot,
                                                const std::string& resourcePath);

}  // namespace host
