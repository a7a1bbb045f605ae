#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace app {

// A JSON report written as it grows: the head's members first, then a
// "levels" array that takes one record at a time (each written and flushed
// when it ends, so a long run holds none of them), then the tail's members.
// The file is one JSON object once Close has run:
//   {"seed": 5, ..., "levels": [{...}, {...}], "played": 2, ...}
class ReportStream {
  public:
    ReportStream() = default;
    ~ReportStream();
    ReportStream(const ReportStream&) = delete;
    ReportStream& operator=(const ReportStream&) = delete;

    // False when the file cannot be written (Error() says why).
    bool Open(const std::filesystem::path& path, const nlohmann::json& head);
    bool IsOpen() const { return out_.is_open(); }
    void AddLevel(const nlohmann::json& level);
    // Writes the tail and closes; false when any write failed.
    bool Close(const nlohmann::json& tail);
    const std::string& Error() const { return error_; }
    size_t LevelCount() const { return levels_; }

  private:
    void WriteMembers(const nlohmann::json& members, bool& first);
    std::filesystem::path path_;
    std::ofstream out_;
    size_t levels_ = 0;
    bool firstMember_ = true;
    std::string error_;
};

}  // namespace app
