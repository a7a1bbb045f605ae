#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

namespace testing_support {

// A fresh folder under the system temporary directory, removed with the object.
// Unique per process and object, so parallel test binaries never share one.
class TempDir {
  public:
    explicit TempDir(std::string_view tag = "test") {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("parklane-" + std::string(tag) + "-" + std::to_string(::getpid()) + "-" +
                 std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code error;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(path_, error);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const {
        return path_ / relative;
    }

    // Writes a file (making its folders) and returns its full path.
    std::filesystem::path Write(const std::filesystem::path& relative,
                                std::string_view content) const {
        const std::filesystem::path full = path_ / relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream out(full, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!out)
            throw std::runtime_error("cannot write test file " + full.string());
        return full;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace testing_support
