/*
 * Assembles one JSON object by hand in a file stream. Open leaves the "levels" array open,
 * AddLevel appends to it, and Close ends the array and the object. firstMember_ and levels_ carry
 * the comma state between these calls.
 */
#include "app/ReportStream.h"

#include <cerrno>
#include <cstring>

namespace app {

// A report dropped without Close still gets its closing brackets, just no tail members.
ReportStream::~ReportStream() {
    if (out_.is_open())
        Close(nlohmann::json::object());
}

void ReportStream::WriteMembers(const nlohmann::json& members, bool& first) {
    if (!members.is_object())
        return;
    for (const auto& [key, value] : members.items()) {
        // Dumping the key as a JSON string adds its quotes and escapes.
        out_ << (first ? "{\n  " : ",\n  ") << nlohmann::json(key).dump() << ": " << value.dump();
        first = false;
    }
}

bool ReportStream::Open(const std::filesystem::path& path, const nlohmann::json& head) {
    path_ = path;
    std::error_code made;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), made);  // a new folder is fine
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error_ = "cannot open " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    firstMember_ = true;
    WriteMembers(head, firstMember_);
    // With an empty head, this write has to supply the opening brace itself.
    out_ << (firstMember_ ? "{\n  " : ",\n  ") << "\"levels\": [";
    firstMember_ = false;
    out_.flush();
    return static_cast<bool>(out_);
}

void ReportStream::AddLevel(const nlohmann::json& level) {
    if (!out_.is_open())
        return;
    out_ << (levels_ == 0 ? "\n    " : ",\n    ") << level.dump();
    ++levels_;
    out_.flush();
}

bool ReportStream::Close(const nlohmann::json& tail) {
    if (!out_.is_open())
        return false;
    out_ << (levels_ == 0 ? "]" : "\n  ]");
    WriteMembers(tail, firstMember_);
    out_ << "\n}\n";
    out_.flush();
    // Stream errors stick, so this also catches a failed write from an earlier AddLevel.
    const bool ok = static_cast<bool>(out_);
    if (!ok)
        error_ = "writing " + path_.string() + " failed";
    out_.close();
    return ok;
}

}  // namespace app
