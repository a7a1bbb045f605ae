#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace host_test {

// Writes a 16-bit mono PCM WAV of `seconds` at `rate`: a quiet 440 Hz tone,
// or silence when `tone` is false.
inline void WriteWav(const std::filesystem::path& file, float seconds, uint32_t rate = 8000,
                     bool tone = false) {
    const auto frames = static_cast<uint32_t>(rate * seconds);
    const uint32_t bytes = frames * 2;
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<char*>(&v), 2); };
    std::filesystem::create_directories(file.parent_path());
    std::ofstream o(file, std::ios::binary);
    o.write("RIFF", 4);
    u32(o, 36 + bytes);
    o.write("WAVEfmt ", 8);
    u32(o, 16);
    u16(o, 1);  // PCM
    u16(o, 1);  // mono
    u32(o, rate);
    u32(o, rate * 2);
    u16(o, 2);
    u16(o, 16);
    o.write("data", 4);
    u32(o, bytes);
    for (uint32_t i = 0; i < frames; ++i) {
        const double v = tone ? 3000 * std::sin(2 * 3.14159265358979 * 440 * i / rate) : 0.0;
        u16(o, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
}

}  // namespace host_test
