// Checks a data directory the way the next start would find it, without
// repairing anything first:
//
//   parklane-datacheck DATA_DIR
//
// Prints one JSON line: whether the preferences opened as they were
// ("preferences": "ok", or what was wrong), the saved level and the
// balance, how many save files there are and which of them do not decrypt
// and parse. Exit status 0 when all is readable, 1 when something is not,
// 2 for a bad command line. The kill test runs it after every kill.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/core/Nectra.h"
#include "framework/data/AesText.h"
#include "framework/data/DataSettings.h"
#include "framework/data/PlayerData.h"
#include "host/core/Log.h"
#include "host/device/DataFile.h"
#include "host/device/Paths.h"
#include "host/device/SqlitePreferences.h"
#include "puzzle/services/GamePlayService.h"

namespace {

namespace fs = std::filesystem;

size_t CountDamaged(const fs::path& dir) {
    size_t count = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().filename().string().find(".corrupt") != std::string::npos)
            ++count;
    return count;
}

// Why a save file cannot be read back; empty when it can.
std::string SaveProblem(const fs::path& file, const Tessora::Data::DataSettings& settings) {
    const auto read = host::datafile::Read(file);
    if (read.status != host::datafile::ReadStatus::Ok)
        return "cannot be read: " + read.error;
    std::string text = read.text;
    if (text.empty())
        return "empty";
    if (settings.isAesCrypted) {
        auto plain = Tessora::Data::AesText::Decrypt(text, settings.aesCryptKey);
        if (!plain)
            return "does not decrypt under the save key";
        text = std::move(*plain);
    }
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return "is not a JSON object";
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: parklane-datacheck DATA_DIR\n");
        return 2;
    }
    host::log::SetLevel("off");
    const fs::path dir = argv[1];
    host::Paths::Configure(dir, {});
    nlohmann::ordered_json report;
    bool readable = true;

    const fs::path preferencesPath = dir / "preferences.sqlite";
    const size_t damagedBefore = CountDamaged(dir);
    {
        std::error_code ec;
        const bool existed = fs::exists(preferencesPath, ec);
        host::SqlitePreferences preferences(preferencesPath);
        std::string state = "ok";
        if (CountDamaged(dir) != damagedBefore)
            state = "damaged (moved aside)";
        else if (preferences.GetMode() != host::SqlitePreferences::Mode::File)
            state = "cannot be opened for writing";
        else if (!existed)
            state = "missing";
        readable = readable && state == "ok";
        report["preferences"] = state;
        report["level"] =
            preferences.GetInt(Core::Services::GamePlay::GamePlayService::kLastLevelKey, 1);
        report["balance"] = preferences.GetInt(Tessora::Data::PlayerData::kMoney);
    }

    const auto& settings = Tessora::Nectra::GetSettingsOf<Tessora::Data::DataSettings>();
    const fs::path saves = dir / settings.dataRootPath;
    size_t count = 0;
    nlohmann::ordered_json bad = nlohmann::ordered_json::object();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(saves, ec)) {
        const std::string name = entry.path().filename().string();
        // A killed writer's temporary file; the next load sweeps it.
        if (name.find(".tmp") != std::string::npos)
            continue;
        ++count;
        if (const std::string problem = SaveProblem(entry.path(), settings); !problem.empty())
            bad[name] = problem;
    }
    report["saves"] = count;
    report["badSaves"] = bad;
    readable = readable && bad.empty();
    std::printf("%s\n", report.dump().c_str());
    return readable ? 0 : 1;
}
