/*
 * Turns level results and money updates into JSON lines appended to one file descriptor. Open
 * obtains the descriptor, the object owns it until destruction, and Attach writes the start line
 * before it subscribes to either source. Both callbacks read the stored values back from the
 * preferences instead of taking them from the notice, and both end in Write. The money callback
 * measures change against lastBalance_, which Attach sets first.
 */
#include "app/ProgressJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "framework/core/EventNames.h"
#include "framework/core/Nectra.h"
#include "framework/data/PlayerData.h"
#include "host/core/Log.h"
#include "host/device/Preferences.h"
#include "puzzle/services/GamePlayService.h"
#include "puzzle/services/IGamePlayService.h"

namespace app {

using Core::Services::GamePlay::GamePlayService;
using Core::Services::GamePlay::IGamePlayService;
using Core::Services::GamePlay::LevelResult;

std::unique_ptr<ProgressJournal> ProgressJournal::Open(const std::filesystem::path& path,
                                                       std::string* error) {
    std::error_code ec;
    // A bare file name has no parent to create. The result is not checked here: if the folder is
    // still missing, the open below fails and reports it.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    // O_APPEND puts every write at the current end of the file, so an existing journal is
    // continued and not overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error)
            *error = std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<ProgressJournal>(Key(), fd, path);
}

ProgressJournal::ProgressJournal(Key, int fd, std::filesystem::path path)
    : fd_(fd), path_(std::move(path)) {}

ProgressJournal::~ProgressJournal() {
    ::close(fd_);
}

std::string ProgressJournal::StartLine(int32_t level, int32_t balance) {
    // ordered_json keeps the members in the order given; plain json would sort them and put
    // "balance" before "event".
    return nlohmann::ordered_json{{"event", "start"}, {"level", level}, {"balance", balance}}
        .dump();
}

std::string ProgressJournal::LevelLine(int32_t completed, int32_t level, int32_t balance,
                                       std::optional<int64_t> rssKb) {
    nlohmann::ordered_json line{
        {"event", "level"}, {"completed", completed}, {"level", level}, {"balance", balance}};
    if (rssKb)
        line["rssKb"] = *rssKb;
    return line.dump();
}

std::string ProgressJournal::MoneyLine(int64_t granted, int32_t balance) {
    return nlohmann::ordered_json{{"event", "money"}, {"granted", granted}, {"balance", balance}}
        .dump();
}

std::optional<int64_t> ProgressJournal::ResidentKb() {
    // statm: total and resident size in pages.
    std::ifstream statm("/proc/self/statm");
    int64_t total = 0, resident = 0;
    if (!(statm >> total >> resident))
        return std::nullopt;
    const long page = ::sysconf(_SC_PAGESIZE);
    // Pages become KiB: 7753 resident pages of 4096 bytes give 7753 x 4 = 31012.
    return page > 0 ? std::optional<int64_t>(resident * (page / 1024)) : std::nullopt;
}

int32_t ProgressJournal::Balance() const {
    return preferences_ ? preferences_->GetInt(Tessora::Data::PlayerData::kMoney) : 0;
}

// Only a pointer to the preferences is kept, and both callbacks read through it, so they must
// outlive the subscriptions.
void ProgressJournal::Attach(IGamePlayService& service, host::Preferences& preferences) {
    preferences_ = &preferences;
    lastBalance_ = Balance();
    Write(StartLine(service.LevelNumber(), lastBalance_));
    // The service stores the next level before it tells of the completion.
    levels_ =
        service.LevelResultChanged().Subscribe([this](IGamePlayService* from, LevelResult result) {
            if (result != LevelResult::Complete)
                return;
            // The stored number already names the next level, so a stored 4 is reported as
            // completed 3. The service's own number is the fallback when the key is absent.
            const int32_t stored =
                preferences_->GetInt(GamePlayService::kLastLevelKey, from->LevelNumber());
            Write(LevelLine(stored - 1, stored, Balance(), ResidentKb()));
        });
    // Published once the balance is stored.
    money_ = Tessora::Nectra::Listen(
        Tessora::EventNames::EventMoneyUpdate, [this](const Tessora::EventData&) {
            const int32_t balance = Balance();
            // Widened before subtracting, since the difference of two int32_t values can overflow.
            // From 150 to 170 gives 20; spending gives a negative amount.
            const int64_t granted = int64_t{balance} - int64_t{lastBalance_};
            // The notice also comes without a change (a language reload
            // re-renders the money texts): nothing was stored then.
            if (granted == 0)
                return;
            // Moves only together with a written change, so the start balance plus the amounts
            // reported since adds up to the latest balance.
            lastBalance_ = balance;
            Write(MoneyLine(granted, balance));
        });
}

void ProgressJournal::Write(const std::string& line) {
    const std::string text = line + "\n";
    // One write per line: a kill leaves whole lines, and nothing waits in
    // this process's buffers.
    size_t done = 0;
    // write may accept only part of the text; the loop continues from the first byte not yet
    // taken.
    while (done < text.size()) {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, or the loop could spin without progress.
        if (n <= 0) {
            // Logged once: a full disk would fail every line after it.
            if (!writeFailed_) {
                host::log::Error(
                    "Journal {}: a line could not be written ({}); it is missing "
                    "from the journal, the game goes on",
                    path_.string(), std::strerror(errno));
            }
            // Silences only the log message; later lines are still attempted.
            writeFailed_ = true;
            return;
        }
        done += static_cast<size_t>(n);
    }
}

}  // namespace app
