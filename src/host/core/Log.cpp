/*
 * Routes log lines through spdlog's default logger and lets tests read them back. The level and
 * output functions act on that one shared logger, and a Capture adds its own sink to it for as
 * long as it lives. Each query on a Capture copies the stored lines under the sink's lock and then
 * searches the copy, so logging can go on meanwhile.
 */
#include "host/core/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>

namespace host::log {

class Capture::Sink : public spdlog::sinks::base_sink<std::mutex> {
  public:
    std::vector<Line> Snapshot() {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    void Reset() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

  protected:
    // base_sink calls this with mutex_ held, the same lock Snapshot and Reset take, so lines_
    // needs no lock here. Critical counts as Error, and levels below warn, such as debug, end up
    // as Info.
    void sink_it_(const spdlog::details::log_msg& msg) override {
        Level level = Level::Info;
        if (msg.level >= spdlog::level::err) {
            level = Level::Error;
        } else if (msg.level == spdlog::level::warn) {
            level = Level::Warning;
        }
        lines_.push_back({level, std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}

  private:
    std::vector<Line> lines_;
};

void WriteToStandardError() {
    // A new logger starts at its own default level, so the current one is read before the swap.
    const auto level = spdlog::get_level();
    auto logger = std::make_shared<spdlog::logger>(
        "", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    logger->set_level(level);
    spdlog::set_default_logger(std::move(logger));
}

// Names must match exactly: "Info" returns false and leaves the level as it was.
bool SetLevel(std::string_view name) {
    static constexpr std::pair<std::string_view, spdlog::level::level_enum> kLevels[] = {
        {"info", spdlog::level::info},
        {"warning", spdlog::level::warn},
        {"error", spdlog::level::err},
        {"off", spdlog::level::off},
    };
    for (const auto& [text, level] : kLevels) {
        if (text == name) {
            spdlog::set_level(level);
            return true;
        }
    }
    return false;
}

Capture::Capture() : sink_(std::make_shared<Sink>()) {
    spdlog::default_logger()->sinks().push_back(sink_);
}

Capture::~Capture() {
    auto& sinks = spdlog::default_logger()->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
}

std::vector<Line> Capture::Lines() const {
    return sink_->Snapshot();
}

bool Capture::Contains(Level level, std::string_view text) const {
    auto lines = Lines();
    return std::any_of(lines.begin(), lines.end(), [&](const Line& line) {
        return line.level == level && line.text.find(text) != std::string::npos;
    });
}

bool Capture::Contains(std::string_view text) const {
    auto lines = Lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const Line& line) { return line.text.find(text) != std::string::npos; });
}

size_t Capture::Count(Level level) const {
    auto lines = Lines();
    return std::count_if(lines.begin(), lines.end(),
                         [&](const Line& line) { return line.level == level; });
}

void Capture::Clear() {
    sink_->Reset();
}

}  // namespace host::log
