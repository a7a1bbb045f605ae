/*
 * Writes records to a size-limited log file and sends the same text to a server in batches. Record
 * writes a line to disk at once and puts it on unsent_; Poll, run in the update phase, settles the
 * request in flight and then decides whether Send may start the next. A line sits in unsent_ while
 * it waits and in sending_ while its request runs, and a failed batch moves back to the front of
 * unsent_.
 */
#include "vendors/analytics/EventJournal.h"

#include <chrono>
#include <ctime>

#include "host/core/Log.h"
#include "host/core/Runtime.h"

namespace vendors::analytics {

std::string UtcTimestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(millis));
    return text;
}

EventJournal::EventJournal(host::Runtime& runtime, Settings settings)
    : runtime_(runtime), settings_(std::move(settings)) {
    // With a batch size of 0, Send would post empty batches and take nothing off the queue.
    if (settings_.batchSize == 0)
        settings_.batchSize = 1;
    lastSend_ = runtime_.Time().unscaledTime;
    hook_ = runtime_.AddPhaseHook(host::Phase::Update, [this] { Poll(); });
}

EventJournal::~EventJournal() = default;

std::filesystem::path EventJournal::LogFile() const {
    return settings_.dataDir.empty() ? std::filesystem::path()
                                     : settings_.dataDir / "analytics" / "events.jsonl";
}

std::filesystem::path EventJournal::RotatedLogFile() const {
    return settings_.dataDir.empty() ? std::filesystem::path()
                                     : settings_.dataDir / "analytics" / "events.1.jsonl";
}

void EventJournal::SetServer(std::string serverUrl) {
    // Send appends a path that starts with a slash, so trailing ones go: "host//" becomes "host".
    while (!serverUrl.empty() && serverUrl.back() == '/')
        serverUrl.pop_back();
    server_ = std::move(serverUrl);
    // The client is made for the first non-empty server and then kept, so a non-empty server_
    // means web_ exists, which Send relies on.
    if (!server_.empty() && !web_)
        web_ = std::make_unique<host::net::WebClient>(runtime_);
}

nlohmann::json EventJournal::Record(const std::string& kind, const std::string& name,
                                    const nlohmann::json& properties, const nlohmann::json& super) {
    nlohmann::json line = {
        {"kind", kind},
        {"name", name},
        {"properties", properties.is_object() ? properties : nlohmann::json::object()},
        {"super", super.is_object() ? super : nlohmann::json::object()},
        {"time", UtcTimestamp()},
        {"distinct_id", distinctId_},
    };
    // Invalid UTF-8 from the game is written replaced, not thrown at it.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    Write(text + "\n");
    unsent_.push_back(std::move(text));
    // The cap is applied here and not in Poll, so a failed batch put back there can exceed it
    // until the next record; the loop then drops as many lines as needed.
    while (unsent_.size() > settings_.maxUnsent) {
        unsent_.pop_front();
        if (!dropWarned_)
            host::log::Warning(
                "Analytics: more than {} lines wait for the server; the oldest are dropped from "
                "sending (they stay in the log file)",
                settings_.maxUnsent);
        dropWarned_ = true;
    }
    return line;
}

void EventJournal::OpenLog() {
    const std::filesystem::path path = LogFile();
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    log_.open(path, std::ios::binary | std::ios::app);
    if (!log_) {
        // Write tests this flag first, so a log that cannot be opened is reported once and not
        // tried again.
        logBroken_ = true;
        host::log::Error(
            "Analytics log {}: cannot be opened for writing; events are not kept "
            "on disk this run",
            path.string());
        return;
    }
    // The file is opened for appending and may hold lines of an earlier run, so the limit counts
    // from its present size.
    const auto size = std::filesystem::file_size(path, error);
    logBytes_ = error ? 0 : static_cast<size_t>(size);
}

void EventJournal::Write(const std::string& text) {
    if (settings_.dataDir.empty() || logBroken_)
        return;
    if (!log_.is_open())
        OpenLog();
    if (!log_.is_open())
        return;
    // With a limit of 100 bytes and 90 in the file, a 20-byte line moves the file first; with 80
    // it still fits. An empty log is not moved, so a line longer than the limit is written whole.
    if (logBytes_ > 0 && logBytes_ + text.size() > settings_.maxLogBytes) {
        log_.close();
        std::error_code error;
        std::filesystem::rename(LogFile(), RotatedLogFile(), error);
        if (error)
            host::log::Warning(
                "Analytics log {}: cannot be moved to {} ({}); it is started "
                "again instead",
                LogFile().string(), RotatedLogFile().string(), error.message());
        // After a failed move the old file is still in place, and trunc empties it.
        log_.open(LogFile(), std::ios::binary | std::ios::trunc);
        logBytes_ = 0;
        if (!log_) {
            logBroken_ = true;
            host::log::Error(
                "Analytics log {}: cannot be opened again after rotating; events "
                "are not kept on disk this run",
                LogFile().string());
            return;
        }
    }
    log_ << text;
    log_.flush();
    logBytes_ += text.size();
}

// Skips the batch size and interval tests but keeps to one request at a time and to the retry
// wait. It starts a single batch; further lines are left to Poll.
void EventJournal::Flush() {
    if (!inFlight_ && !server_.empty() && !unsent_.empty() &&
        runtime_.Time().unscaledTime >= retryAt_)
        Send();
}

void EventJournal::Poll() {
    if (inFlight_) {
        if (!inFlight_->Done())
            return;
        const host::net::Response& response = inFlight_->Result();
        const double now = runtime_.Time().unscaledTime;
        if (response.Ok()) {
            failuresInARow_ = 0;
            dropWarned_ = false;
        } else {
            ++failuresInARow_;
            // The wait doubles with each failure in a row: with the default settings it is 10, 20,
            // 40 and then 60 s, the cap. Limiting the exponent to 10 keeps the shift from
            // overflowing.
            const double wait =
                std::min(settings_.maxRetrySeconds,
                         settings_.batchSeconds * (1 << std::min(failuresInARow_, 10)));
            retryAt_ = now + wait;
            host::log::Warning(
                "Analytics: the batch of {} lines to {}/analytics/batch failed "
                "({}); sent again in {:.0f} s",
                sending_.size(), server_,
                response.error.empty() ? "status " + std::to_string(response.status)
                                       : response.error,
                wait);
            // Going backwards keeps the order: with a, b failed and c waiting, b goes in front of
            // c, then a in front of both.
            for (auto it = sending_.rbegin(); it != sending_.rend(); ++it)
                unsent_.push_front(std::move(*it));
        }
        sending_.clear();
        inFlight_.reset();
    }
    if (server_.empty() || unsent_.empty())
        return;
    const double now = runtime_.Time().unscaledTime;
    if (now < retryAt_)
        return;
    if (unsent_.size() >= settings_.batchSize || now - lastSend_ >= settings_.batchSeconds)
        Send();
}

// Callers make sure that no request runs, the server is set and unsent_ has lines. sending_ is
// then empty, because Poll clears it when a request ends.
void EventJournal::Send() {
    const size_t count = std::min(unsent_.size(), settings_.batchSize);
    // {"batch":[line,line,...]}, each line already valid JSON text.
    std::string body = "{\"batch\":[";
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            body += ',';
        body += unsent_.front();
        sending_.push_back(std::move(unsent_.front()));
        unsent_.pop_front();
    }
    body += "]}";
    host::net::Request request;
    request.method = "POST";
    request.url = server_ + "/analytics/batch";
    request.headers = {{"Content-Type", "application/json"}};
    request.body = std::move(body);
    lastSend_ = runtime_.Time().unscaledTime;
    inFlight_ = web_->Start(std::move(request));
}

}  // namespace vendors::analytics
