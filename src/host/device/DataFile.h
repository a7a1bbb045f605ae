#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// Reading and writing the game's own small data files (saves, the device id)
// so that a strange file at the path, a killed writer or a shared folder can
// neither hang the game nor lose what was stored.
namespace host::datafile {

enum class ReadStatus {
    Ok,
    Missing,     // nothing at the path
    NotRegular,  // a folder, FIFO, socket or device: never opened for reading
    Failed,      // it exists but could not be read (see `error`)
};

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    std::string text;
    std::string error;  // for Failed and NotRegular: what went wrong
};

// Reads the whole file. The open never waits (O_NONBLOCK), and anything that
// is not a regular file is refused before a byte is read, so a FIFO at the
// path cannot block the caller. At most `maxBytes` are read.
ReadResult Read(const std::filesystem::path& path, size_t maxBytes = static_cast<size_t>(-1));

// Creates an empty file when nothing is at the path yet (O_EXCL, no links
// followed). False, with `error` filled, when it could not be made.
bool CreateEmptyIfMissing(const std::filesystem::path& path, mode_t mode, std::string* error);

// Writes `text` to a temporary file beside `path`, syncs it and renames it
// over `path`, so a crash leaves the old file or the new one, never half of
// either. The temporary name is unpredictable and opened with
// O_CREAT|O_EXCL|O_NOFOLLOW, so a planted file or link there is never written
// through. Throws std::system_error when any step fails; the old file is then
// untouched and the temporary file removed.
void WriteAtomically(const std::filesystem::path& path, std::string_view text, mode_t mode);

// Removes temporary files that a killed writer left beside `path`. Kept are
// those this process is writing right now and those of another live process
// that are less than an hour old (a second copy of the game saving). Returns
// how many were removed; failures are logged and skipped.
size_t SweepStaleTemporaries(const std::filesystem::path& path);

// The prefix every temporary file of `path` starts with ("<name>.tmp").
std::string TemporaryPrefix(const std::filesystem::path& path);

// Makes `dir` (mode 0700) or checks the one already there: a real folder, not
// a link, owned by this user, with no access for group or others. False, with
// the reason in `error`, when it is not safe to keep data in it.
bool EnsurePrivateDirectory(const std::filesystem::path& dir, std::string* error);

}  // namespace host::datafile
