/*
 * Looks an id up by key in a small JSON file and, when there is none to use, makes one and writes
 * the file back. Trouble with reading or storing is logged and the caller still gets an id.
 */
#include "vendors/sim/Identity.h"

#include <nlohmann/json.hpp>

#include "host/core/Log.h"
#include "host/device/DataFile.h"

namespace vendors::sim {

std::string StoredId(const std::filesystem::path& dataDir, const std::string& key,
                     const std::function<std::string()>& make) {
    // Nothing is remembered here, so without a data dir each call runs `make` again.
    if (dataDir.empty())
        return make();
    const std::filesystem::path path = dataDir / "vendors" / "identity.json";
    nlohmann::json ids = nlohmann::json::object();
    const host::datafile::ReadResult read = host::datafile::Read(path, 64 * 1024);
    if (read.status == host::datafile::ReadStatus::Ok) {
        // With exceptions off, bad JSON gives a discarded value, which is not an object and so
        // takes the warning path below.
        ids = nlohmann::json::parse(read.text, nullptr, false);
        if (!ids.is_object()) {
            host::log::Warning("SDK ids {}: not a JSON object; making new ids", path.string());
            ids = nlohmann::json::object();
        }
    } else if (read.status != host::datafile::ReadStatus::Missing) {
        host::log::Warning("SDK ids {}: {}; making new ids", path.string(), read.error);
    }
    // An entry that is empty or not a string counts as absent and is replaced below.
    if (const auto it = ids.find(key); it != ids.end() && it->is_string() && !it->empty())
        return it->get<std::string>();
    const std::string id = make();
    // Added to the object that was read, so ids under other keys are written back with it.
    ids[key] = id;
    try {
        std::filesystem::create_directories(path.parent_path());
        host::datafile::WriteAtomically(path, ids.dump(2) + "\n", 0600);
    } catch (const std::exception& e) {
        host::log::Warning("SDK ids {}: cannot store '{}' ({}); it lasts for this run only",
                           path.string(), key, e.what());
    }
    return id;
}

}  // namespace vendors::sim
