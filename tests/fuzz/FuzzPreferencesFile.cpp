// The preferences database file: any bytes at its path. The store opens it,
// or moves a damaged one aside and starts afresh; then the game reads it.
#include "FuzzTarget.h"
#include "PreferenceReads.h"
#include "host/device/SqlitePreferences.h"

PARKLANE_FUZZ_TARGET(preferences_file) {
    const auto dir = fuzzing::DataDir() / "preferences";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    const auto path = dir / "preferences.sqlite";
    fuzzing::WriteFile(path, fuzzing::Text(data, size));
    host::SqlitePreferences preferences(path);
    fuzzing::ReadEveryPreference(preferences);
    // Whatever the file was, the session can store progress.
    preferences.SetInt("LastLevel", 7);
    FUZZ_CHECK(preferences.GetInt("LastLevel") == 7);
    return 0;
}
