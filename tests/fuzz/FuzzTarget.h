#pragma once

// One fuzz entry point per reader of outside bytes. Each file writes
//
//   PARKLANE_FUZZ_TARGET(bundle) { ...use data, size...; return 0; }
//
// Built with libFuzzer (PARKLANE_LIBFUZZER) the body becomes the program's
// LLVMFuzzerTestOneInput; built with the normal compiler it is registered
// under its name, and the replay driver runs it over the saved corpus.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace fuzzing {

using Entry = int (*)(const uint8_t* data, size_t size);

// Registers `entry` under `name` for the replay driver; returns true so it
// can initialise a static.
bool Register(const char* name, Entry entry);

// The input as text (the readers take text for JSON, Base64 and the like).
inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}
inline std::span<const uint8_t> Bytes(const uint8_t* data, size_t size) {
    return {data, size};
}

// Stops the run (a crash, to the fuzzer) when a reader broke its own promise.
[[noreturn]] void Broken(const char* what, const char* file, int line);

// A private data folder for this process (removed at exit), configured as
// the game's persistent data folder, with the source tree's resources.
const std::filesystem::path& DataDir();

// Writes `bytes` to `path` as they are (no sync: the input is not progress).
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

// Quietens the log once: every rejected input would print a line.
void QuietLog();

}  // namespace fuzzing

#define FUZZ_CHECK(condition)                                \
    do {                                                     \
        if (!(condition))                                    \
            fuzzing::Broken(#condition, __FILE__, __LINE__); \
    } while (false)

#define PARKLANE_FUZZ_CONCAT2(a, b) a##b
#define PARKLANE_FUZZ_CONCAT(a, b) PARKLANE_FUZZ_CONCAT2(a, b)

#ifdef PARKLANE_LIBFUZZER
#define PARKLANE_FUZZ_TARGET(name)                                            \
    static int FuzzOne_##name(const uint8_t* data, size_t size);              \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { \
        fuzzing::QuietLog();                                                  \
        return FuzzOne_##name(data, size);                                    \
    }                                                                         \
    static int FuzzOne_##name(const uint8_t* data, size_t size)
#else
#define PARKLANE_FUZZ_TARGET(name)                                               \
    static int FuzzOne_##name(const uint8_t* data, size_t size);                 \
    [[maybe_unused]] static const bool PARKLANE_FUZZ_CONCAT(registered_, name) = \
        fuzzing::Register(#name, &FuzzOne_##name);                               \
    static int FuzzOne_##name(const uint8_t* data, size_t size)
#endif
