#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace vendors::sim {

// An id the simulated SDKs keep per install (advertising id, visitor id,
// attribution id), stored under `key` in `<dataDir>/vendors/identity.json`.
// The first ask makes it with `make` and stores it; later runs read it back.
// Without a data dir, or when the file cannot be kept, the id lives for this
// run only (and that is logged).
std::string StoredId(const std::filesystem::path& dataDir, const std::string& key,
                     const std::function<std::string()>& make);

}  // namespace vendors::sim
