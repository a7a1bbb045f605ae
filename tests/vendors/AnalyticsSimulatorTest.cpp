/*
 * Drives an AnalyticsSimulator through its public calls and checks what its EventJournal does with
 * the events: JSON lines in a file under a temporary folder, and batches posted over HTTP. The
 * fixture builds the journal with chosen limits, and a test hands it to a simulator, tracks events
 * and then reads the log back or steps frames until a local server has answered. Journal time
 * advances with the frames, while the server answers on a thread of its own in real time, so tests
 * that post must wait on a condition instead of a frame count.
 */
#include <httplib.h>

#include <mutex>
#include <thread>

#include "JournalReading.h"
#include "VendorsFixture.h"
#include "common/TempDir.h"
#include "host/core/Log.h"
#include "vendors/analytics/AnalyticsSimulator.h"
#include "vendors/analytics/EventJournal.h"

namespace {

using nlohmann::json;
using vendors::analytics::AnalyticsSimulator;
using vendors::analytics::EventJournal;
using vendors_testing::ReadLines;
using vendors_testing::VendorsTest;

vendors::analytics::StartConfig Config(std::string serverUrl = "") {
    vendors::analytics::StartConfig config;
    config.appId = "app";
    config.serverUrl = std::move(serverUrl);
    return config;
}

// The analytics server's batch endpoint on 127.0.0.1, for the life of a test.
class BatchServer {
  public:
    explicit BatchServer(int failFirst = 0) : failFirst_(failFirst) {
        // The handler runs on httplib's threads while the test reads the results from its own, so
        // the counters and vectors are touched under mutex_.
        server_.Post("/analytics/batch",
                     [this](const httplib::Request& req, httplib::Response& res) {
                         std::lock_guard lock(mutex_);
                         ++attempts_;
                         // A refused request counts as an attempt but leaves no body, so Bodies()
                         // holds accepted batches alone. With failFirst 1, the first post gives
                         // Attempts() 1 and an empty Bodies().
                         if (failFirst_ > 0) {
                             --failFirst_;
                             res.status = 503;
                             return;
                         }
                         contentTypes_.push_back(req.get_header_value("Content-Type"));
                         // Parsing without exceptions turns a malformed body into a discarded
                         // value, so the failure shows up in the test's expectations and not as a
                         // throw on the server's thread.
                         bodies_.push_back(json::parse(req.body, nullptr, false));
                         res.set_content("{\"ok\":true}", "application/json");
                     });
        // Binding comes before the thread starts, so port_ is already set when Url() is first
        // called.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // The constructor waits for the accept loop, since stop() has no effect on a server that
        // is not running yet and the destructor's join() would then wait forever.
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~BatchServer() {
        // stop() makes listen_after_bind() return, which join() needs; the join has to finish
        // before the members used by the handler are destroyed.
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Returns a copy made under the lock, so the caller can index it while further batches come
    // in.
    std::vector<json> Bodies() {
        std::lock_guard lock(mutex_);
        return bodies_;
    }
    int Attempts() {
        std::lock_guard lock(mutex_);
        return attempts_;
    }
    std::vector<std::string> ContentTypes() {
        std::lock_guard lock(mutex_);
        return contentTypes_;
    }

  private:
    std::mutex mutex_;
    int failFirst_;
    int attempts_ = 0;
    std::vector<json> bodies_;
    std::vector<std::string> contentTypes_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

class AnalyticsSim : public VendorsTest {
  protected:
    // The defaults are a 4 MiB log and batches of 50 events or 5 seconds, far from what a short
    // test reaches, so a test sets just the limit it wants to hit.
    std::shared_ptr<EventJournal> MakeJournal(size_t maxLogBytes = size_t{4} << 20,
                                              double batchSeconds = 5, size_t batchSize = 50) {
        EventJournal::Settings settings;
        settings.dataDir = dir.Path();
        settings.maxLogBytes = maxLogBytes;
        settings.batchSeconds = batchSeconds;
        settings.batchSize = batchSize;
        return std::make_shared<EventJournal>(runtime, settings);
    }
    // Frames until `done` holds, sleeping a little between them so the
    // server's thread can answer (bounded; not a timing assertion).
    template <class F>
    bool FramesUntil(F done) {
        // The condition is tested before each frame and once more after the loop, so it must be
        // cheap and free of side effects. The 3000 frames cover about 50 seconds of frame time,
        // enough for a retry delay of a few seconds.
        for (int i = 0; i < 3000 && !done(); ++i) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    testing_support::TempDir dir{"analytics"};
};

TEST_F(AnalyticsSim, EventsAndUserPropertiesAreWrittenWithSuperPropertiesAndATime) {
    auto journal = MakeJournal();
    AnalyticsSimulator sdk(journal, "visitor-1", "device-1");
    int money = 100;
    sdk.Start(Config(""));
    sdk.SetSuperProperties({{"channel", "desktop"}});
    // The provider captures money by reference, which lets the later change to 250 show whether it
    // is called per event or just once.
    sdk.SetDynamicSuperProperties([&] { return json{{"money_balance", money}}; });
    sdk.Track("MaxTrack", {{"step", "ad_ready"}, {"revenue", 0.01}});
    money = 250;
    sdk.Track("openui", {{"button_scene", "UIPrivacy"}});
    sdk.UserSet({{"deviceId", "device-1"}});
    sdk.UserSetOnce({{"ABtest_UI", "No_testing"}});
    sdk.Track("bad", json::array({1, 2}));  // not an object: sent without properties

    // No frame has run and the journal is still open, so the lines must reach the file within the
    // calls that wrote them.
    const auto lines = ReadLines(journal->LogFile());
    ASSERT_EQ(lines.size(), 5u);
    for (const json& line : lines) {
        for (const char* key : {"kind", "name", "properties", "super", "time", "distinct_id"})
            EXPECT_TRUE(line.contains(key)) << key << " missing in " << line.dump();
        EXPECT_EQ(line["distinct_id"], "visitor-1");
        EXPECT_EQ(line["time"].get<std::string>().size(), 24u) << line["time"];
    }
    EXPECT_EQ(lines[0]["kind"], "track");
    EXPECT_EQ(lines[0]["name"], "MaxTrack");
    EXPECT_EQ(lines[0]["properties"]["step"], "ad_ready");
    // The fixed and the dynamic properties end up merged in one object.
    EXPECT_EQ(lines[0]["super"], (json{{"channel", "desktop"}, {"money_balance", 100}}));
    EXPECT_EQ(lines[1]["super"]["money_balance"], 250);  // read at every event
    EXPECT_EQ(lines[2]["kind"], "user_set");
    EXPECT_EQ(lines[2]["properties"]["deviceId"], "device-1");
    EXPECT_EQ(lines[3]["kind"], "user_set_once");
    EXPECT_EQ(lines[4]["properties"], json::object());
    EXPECT_EQ(sdk.DistinctId(), "visitor-1");
    EXPECT_EQ(sdk.DeviceId(), "device-1");
}

TEST_F(AnalyticsSim, AThrowingProviderLeavesTheEventWithoutDynamicProperties) {
    auto journal = MakeJournal();
    AnalyticsSimulator sdk(journal, "v", "d");
    // The exception must not leave Track(), and the line must still be written. No fixed super
    // properties are set, so an empty object is what remains. Track() is also used here without a
    // Start().
    sdk.SetDynamicSuperProperties([]() -> json { throw std::runtime_error("no prefs"); });
    sdk.Track("gamestart");
    const auto lines = ReadLines(journal->LogFile());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["super"], json::object());
}

TEST_F(AnalyticsSim, TheLogIsRotatedAtItsSizeLimit) {
    // A line holds 40 bytes of padding plus its keys and time, well over 100 bytes. Forty of them
    // pass 4000 bytes, more than two files of 2000 can hold, so the oldest must be dropped.
    auto journal = MakeJournal(2000);
    AnalyticsSimulator sdk(journal, "v", "d");
    for (int i = 0; i < 40; ++i)
        sdk.Track("event", {{"index", i}, {"pad", std::string(40, 'x')}});
    const auto current = ReadLines(journal->LogFile());
    const auto rotated = ReadLines(journal->RotatedLogFile());
    ASSERT_FALSE(current.empty());
    ASSERT_FALSE(rotated.empty());
    EXPECT_LE(std::filesystem::file_size(journal->LogFile()), 2000u);
    EXPECT_LE(std::filesystem::file_size(journal->RotatedLogFile()), 2000u);
    // The newest lines are in the current file, the ones just before in the
    // rotated one; older ones are gone.
    EXPECT_EQ(current.back()["properties"]["index"], 39);
    // Consecutive indexes on both sides of the switch show that rotation neither loses nor repeats
    // an event.
    EXPECT_EQ(rotated.back()["properties"]["index"].get<int>() + 1,
              current.front()["properties"]["index"].get<int>());
}

TEST_F(AnalyticsSim, ALogThatCannotBeOpenedIsLoggedAndEventsStillGoOut) {
    // A directory under the log's name makes opening fail whatever rights the test runs with. It
    // has to exist before the journal is made.
    std::filesystem::create_directories(dir / "analytics" / "events.jsonl");  // a folder there
    host::log::Capture capture;
    auto journal = MakeJournal();
    AnalyticsSimulator sdk(journal, "v", "d");
    sdk.Track("gamestart");
    EXPECT_TRUE(capture.Contains(host::log::Level::Error, "cannot be opened"));
    // The event waits for sending even though it could not be written to disk.
    EXPECT_EQ(journal->UnsentCount(), 1u);
}

TEST_F(AnalyticsSim, BatchesArePostedToTheServer) {
    BatchServer server;
    auto journal = MakeJournal(size_t{4} << 20, 5, 3);
    AnalyticsSimulator sdk(journal, "visitor-1", "d");
    // The added slash checks the joining of the URL: the server knows the path "/analytics/batch",
    // and a doubled slash would not match it.
    sdk.Start(Config(server.Url() + "/"));
    sdk.Track("a");
    sdk.Track("b");
    Run(0.5);
    EXPECT_TRUE(server.Bodies().empty());  // neither full nor old enough
    sdk.Track("c");
    // The server stores the body before the client has its answer, so the test also waits for
    // Sending() to end before it tracks the next event.
    ASSERT_TRUE(FramesUntil([&] { return server.Bodies().size() == 1 && !journal->Sending(); }));
    const json body = server.Bodies()[0];
    ASSERT_TRUE(body.contains("batch"));
    ASSERT_EQ(body["batch"].size(), 3u);
    EXPECT_EQ(body["batch"][0]["name"], "a");
    EXPECT_EQ(body["batch"][2]["name"], "c");
    EXPECT_EQ(body["batch"][0]["distinct_id"], "visitor-1");
    EXPECT_EQ(server.ContentTypes()[0], "application/json");
    // A lone line goes once the batch time has passed.
    sdk.Track("d");
    Run(5.1);
    ASSERT_TRUE(FramesUntil([&] { return server.Bodies().size() == 2; }));
    EXPECT_EQ(server.Bodies()[1]["batch"][0]["name"], "d");
}

TEST_F(AnalyticsSim, AFailedBatchIsSentAgainWithTheNext) {
    // The first post gets a 503 and the second is accepted, so the one recorded body must be the
    // retry, with both events in their old order.
    BatchServer server(1);
    auto journal = MakeJournal(size_t{4} << 20, 1, 2);
    AnalyticsSimulator sdk(journal, "v", "d");
    sdk.Start(Config(server.Url()));
    host::log::Capture capture;
    sdk.Track("a");
    sdk.Track("b");
    ASSERT_TRUE(FramesUntil([&] { return server.Bodies().size() == 1; }));
    EXPECT_TRUE(capture.Contains(host::log::Level::Warning, "sent again in 2 s"));
    EXPECT_EQ(server.Bodies()[0]["batch"][0]["name"], "a");
    EXPECT_EQ(server.Bodies()[0]["batch"][1]["name"], "b");
}

TEST_F(AnalyticsSim, AServerThatKeepsFailingIsAskedLessAndLessOften) {
    BatchServer server(1000);
    auto journal = MakeJournal(size_t{4} << 20, 1, 2);
    AnalyticsSimulator sdk(journal, "v", "d");
    sdk.Start(Config(server.Url()));
    sdk.Track("a");
    sdk.Track("b");
    ASSERT_TRUE(FramesUntil([&] { return server.Attempts() == 1 && !journal->Sending(); }));
    // Ten seconds of frames: retries after 2, 4 and 8 s at most, not every frame.
    for (int i = 0; i < 600; ++i) {
        Frame();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Counted from the first failure, retries fall at about 2 and 6 seconds and the next at 14,
    // past the ten simulated here. That makes about 3 attempts, and the bound of 4 leaves one to
    // spare.
    EXPECT_LE(server.Attempts(), 4);
    // A retry may be under way when the loop ends, so either state is accepted.
    EXPECT_TRUE(journal->UnsentCount() == 2 || journal->Sending());  // nothing lost
}

TEST_F(AnalyticsSim, WithoutAServerNothingIsSent) {
    // With a batch size of 1 a single event fills a batch, and 6 seconds also pass the batch time.
    // Both reasons to send are met, which leaves the missing server as the cause of the silence.
    auto journal = MakeJournal(size_t{4} << 20, 5, 1);
    AnalyticsSimulator sdk(journal, "v", "d");
    sdk.Start(Config());
    sdk.Track("a");
    Run(6);
    EXPECT_FALSE(journal->Sending());
    EXPECT_EQ(journal->UnsentCount(), 1u);  // kept for a server set later
}

}  // namespace
