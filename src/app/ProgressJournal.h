#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "host/core/Subscription.h"

namespace host {
class Preferences;
}
namespace Core::Services::GamePlay {
class IGamePlayService;
}

namespace app {

// What the game has stored, streamed as JSON lines to a file (--journal), so
// a test that kills the game at any moment knows what must survive:
//
//   {"event":"start","level":3,"balance":150}
//   {"event":"level","completed":3,"level":4,"balance":150,"rssKb":31012}
//   {"event":"money","granted":20,"balance":170}
//
// "level" is the saved level number, "balance" the money. A line is written
// (one write, no buffering in the process) only after the value it reports
// was committed to the preferences, so a line that reached the file is a
// promise the store must keep. "rssKb" is the resident memory when the level
// ended (absent where the system does not say).
class ProgressJournal {
  public:
    // Opens `path` for appending (made when missing); null with the reason
    // in `error` when it cannot be opened.
    static std::unique_ptr<ProgressJournal> Open(const std::filesystem::path& path,
                                                 std::string* error);
    ~ProgressJournal();
    ProgressJournal(const ProgressJournal&) = delete;
    ProgressJournal& operator=(const ProgressJournal&) = delete;

    // Writes the start line and follows the level results and the money
    // updates from now on.
    void Attach(Core::Services::GamePlay::IGamePlayService& service,
                host::Preferences& preferences);

    // --- the lines, as pure functions ---
    static std::string StartLine(int32_t level, int32_t balance);
    static std::string LevelLine(int32_t completed, int32_t level, int32_t balance,
                                 std::optional<int64_t> rssKb);
    static std::string MoneyLine(int64_t granted, int32_t balance);

    // Resident memory of this process in KiB; none where the system does not say.
    static std::optional<int64_t> ResidentKb();

  private:
    // Only Open() makes one, so a journal always has an open file.
    struct Key {
        explicit Key() = default;
    };

  public:
    ProgressJournal(Key, int fd, std::filesystem::path path);

  private:
    void Write(const std::string& line);
    int32_t Balance() const;

    int fd_;
    std::filesystem::path path_;
    bool writeFailed_ = false;
    host::Preferences* preferences_ = nullptr;
    int32_t lastBalance_ = 0;
    host::Subscription levels_;
    host::Subscription money_;
};

}  // namespace app
