// Replays saved fuzz inputs through the fuzz entry points, without fuzzing:
//
//   fuzz_replay TARGET PATH...
//
// Each PATH is an input file or a folder of them (read in name order). An
// input that crashes the reader crashes this program, which fails its test;
// a missing or empty corpus fails too, so a renamed folder cannot pass
// silently.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "FuzzTarget.h"

namespace fuzzing {
namespace {
std::map<std::string, Entry>& Targets() {
    static std::map<std::string, Entry> targets;
    return targets;
}
}  // namespace

bool Register(const char* name, Entry entry) {
    Targets()[name] = entry;
    return true;
}

}  // namespace fuzzing

namespace {

std::vector<std::filesystem::path> InputsUnder(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        for (const auto& entry : fs::directory_iterator(path, ec))
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
        std::sort(inputs.begin(), inputs.end());
    } else if (fs::is_regular_file(path, ec)) {
        inputs.push_back(path);
    }
    return inputs;
}

}  // namespace

int main(int argc, char** argv) {
    const auto& targets = fuzzing::Targets();
    if (argc < 3) {
        std::fprintf(stderr, "usage: fuzz_replay TARGET PATH...\ntargets:");
        for (const auto& [name, entry] : targets)
            std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    const auto it = targets.find(argv[1]);
    if (it == targets.end()) {
        std::fprintf(stderr, "fuzz_replay: no target '%s'\n", argv[1]);
        return 2;
    }
    fuzzing::QuietLog();
    size_t replayed = 0;
    for (int i = 2; i < argc; ++i) {
        const auto inputs = InputsUnder(argv[i]);
        if (inputs.empty()) {
            std::fprintf(stderr, "fuzz_replay: no inputs at %s\n", argv[i]);
            return 1;
        }
        for (const auto& input : inputs) {
            std::ifstream in(input, std::ios::binary);
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            // A pointer that is never null, as libFuzzer passes for an empty input.
            static const uint8_t empty = 0;
            it->second(bytes.empty() ? &empty : bytes.data(), bytes.size());
            ++replayed;
        }
    }
    std::printf("fuzz_replay %s: %zu inputs, no crash\n", argv[1], replayed);
    return 0;
}
