#pragma once

#include <spdlog/spdlog.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// Logging at three levels (info, warning, error). Messages are formatted with
// fmt; pass outside text as an argument ("{}"), never as the format itself.
namespace host::log {

enum class Level { Info, Warning, Error };

template <class... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
    spdlog::info(format, std::forward<Args>(args)...);
}
template <class... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
    spdlog::warn(format, std::forward<Args>(args)...);
}
template <class... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
    spdlog::error(format, std::forward<Args>(args)...);
}

// Sends every line to standard error from now on, so standard output carries
// only what a program prints as its result (tables, usage). Keeps the level.
void WriteToStandardError();

// Sets the lowest level written: "info", "warning", "error" or "off".
// Returns false for an unknown name.
bool SetLevel(std::string_view name);

struct Line {
    Level level;
    std::string text;
};

// Collects every line logged while it lives, for tests that check log texts.
class Capture {
  public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<Line> Lines() const;
    bool Contains(Level level, std::string_view text) const;
    bool Contains(std::string_view text) const;
    size_t Count(Level level) const;
    void Clear();

    class Sink;

  private:
    std::shared_ptr<Sink> sink_;
};

}  // namespace host::log
