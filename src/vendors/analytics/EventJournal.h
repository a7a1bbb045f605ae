#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "host/core/Subscription.h"
#include "host/net/WebClient.h"

namespace host {
class Runtime;
}

namespace vendors::analytics {

// Where the simulated trackers put what the game reports: one JSON line per
// record in `<dataDir>/analytics/events.jsonl` (moved to events.1.jsonl once
// it would grow past the size limit), and, when a server is set, batches of
// the same lines sent as POST <server>/analytics/batch with the body
// {"batch": [line, ...]}. Sending never blocks the frame: a batch goes when
// enough lines wait or some seconds have passed, one request at a time, and
// a batch that fails is sent again later (waiting longer after each failure
// in a row, up to a minute). Must not outlive its runtime.
//
// A line: {"kind", "name", "properties", "super", "time", "distinct_id"},
// kind one of "track", "user_set", "user_set_once", "attribution",
// "ad_revenue", "adjust_event"; time is UTC, "2026-05-01T12:00:00.250Z".
class EventJournal {
  public:
    struct Settings {
        std::filesystem::path dataDir;  // empty: nothing is written to disk
        size_t maxLogBytes = size_t{4} << 20;
        double batchSeconds = 5;
        size_t batchSize = 50;
        // Lines kept for sending while the server cannot be reached; the
        // oldest go first beyond this (they stay in the file).
        size_t maxUnsent = 10000;
        double maxRetrySeconds = 60;
    };

    EventJournal(host::Runtime& runtime, Settings settings);
    ~EventJournal();
    EventJournal(const EventJournal&) = delete;
    EventJournal& operator=(const EventJournal&) = delete;

    // "https://host" or "http://127.0.0.1:port"; empty stops sending.
    void SetServer(std::string serverUrl);
    void SetDistinctId(std::string id) { distinctId_ = std::move(id); }
    const std::string& DistinctId() const { return distinctId_; }

    // Writes and queues one line; returns it.
    nlohmann::json Record(const std::string& kind, const std::string& name,
                          const nlohmann::json& properties, const nlohmann::json& super);
    // Sends what waits now (when no request is running).
    void Flush();

    std::filesystem::path LogFile() const;
    std::filesystem::path RotatedLogFile() const;
    size_t UnsentCount() const { return unsent_.size(); }
    bool Sending() const { return inFlight_ != nullptr; }

  private:
    void Write(const std::string& text);
    void OpenLog();
    void Poll();
    void Send();

    host::Runtime& runtime_;
    Settings settings_;
    std::string server_;
    std::string distinctId_;
    std::ofstream log_;
    size_t logBytes_ = 0;
    bool logBroken_ = false;
    // Lines as their JSON text: a long stretch without a server holds
    // thousands, and text is several times smaller than parsed trees.
    std::deque<std::string> unsent_;
    std::vector<std::string> sending_;
    std::shared_ptr<const host::net::Transfer> inFlight_;
    double lastSend_ = 0;
    double retryAt_ = 0;  // after a failed batch, nothing goes before this
    int failuresInARow_ = 0;
    bool dropWarned_ = false;
    std::unique_ptr<host::net::WebClient> web_;
    host::Subscription hook_;
};

// "2026-05-01T12:00:00.250Z" for the current time.
std::string UtcTimestamp();

}  // namespace vendors::analytics
