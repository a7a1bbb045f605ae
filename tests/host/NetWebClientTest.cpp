#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include "common/TempDir.h"
#include "host/core/Runtime.h"
#include "host/net/WebClient.h"

namespace {

// A plain HTTP server on 127.0.0.1 with a port chosen by the system, run on
// its own thread for the life of one test.
class LoopbackServer {
  public:
    LoopbackServer() {
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello world", "text/plain");
        });
        server_.Get("/headers", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Echo", req.get_header_value("X-Token"));
            res.set_content("ok", "text/plain");
        });
        server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body, req.get_header_value("Content-Type").c_str());
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no", "text/plain");
        });
        server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            res.set_content("late", "text/plain");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(1 << 20, 'b'), "application/octet-stream");
        });
        // The same without a length up front: only the bytes that arrive tell.
        server_.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [](size_t offset, httplib::DataSink& sink) {
                                                 if (offset >= (1u << 20)) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 const std::string chunk(64 * 1024, 'c');
                                                 return sink.write(chunk.data(), chunk.size());
                                             });
        });
        // Eight 1 KB pieces a tenth of a second apart: slower than a short
        // whole-transfer limit, but never stalled.
        server_.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                    if (offset >= 8 * 1024) {
                        sink.done();
                        return true;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    const std::string chunk(1024, 't');
                    return sink.write(chunk.data(), chunk.size());
                });
        });
        // One byte, then nothing for two seconds.
        server_.Get("/stall", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                    if (offset > 0) {
                        for (int i = 0; i < 20 && sink.is_writable(); ++i)
                            std::this_thread::sleep_for(std::chrono::milliseconds(100));
                        sink.done();
                        return true;
                    }
                    return sink.write("s", 1);
                });
        });
        server_.Get("/to-same-host", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(Url("/headers"));
        });
        server_.Get("/to-other-host", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://localhost:" + std::to_string(port_) + "/headers");
        });
        server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        server_.Get("/loop", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/loop");
        });
        server_.Post("/post-then-see-other", [](const httplib::Request&, httplib::Response& res) {
            res.status = 303;
            res.set_header("Location", "/hello");
        });
        server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
            std::lock_guard lock(mutex_);
            for (const auto& [name, value] : req.headers)
                seenHeaders_.push_back(name);
            return httplib::Server::HandlerResponse::Unhandled;
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Names of every header the server received so far.
    std::vector<std::string> SeenHeaders() {
        std::lock_guard lock(mutex_);
        return seenHeaders_;
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> seenHeaders_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

class NetWebClient : public ::testing::Test {
  protected:
    // Steps frames until the task is done (bounded; not a timing assertion).
    template <class T>
    bool Drive(host::Task<T>& task) {
        for (int i = 0; i < 5000 && !task.IsCompleted(); ++i) {
            runtime_.Step(1.0f / 60);
            if (!task.IsCompleted())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return task.IsCompleted();
    }

    // The server goes last, after the client has closed its connections.
    LoopbackServer server_;
    host::Runtime runtime_;
    host::net::WebClient client_{runtime_};
};

TEST_F(NetWebClient, GetReturnsBodyAndStatus) {
    auto task = client_.Send({"GET", server_.Url("/hello"), {}, {}, 5});
    EXPECT_FALSE(task.IsCompleted());  // nothing happens outside the frame loop
    ASSERT_TRUE(Drive(task));
    auto r = task.Result();
    EXPECT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "hello world");
    EXPECT_EQ(r.headers["content-type"], "text/plain");
    EXPECT_EQ(client_.ActiveCount(), 0u);
}

TEST_F(NetWebClient, HeadersGoOutAndComeBack) {
    auto task = client_.Send({"GET", server_.Url("/headers"), {{"X-Token", "t-42"}}, {}, 5});
    ASSERT_TRUE(Drive(task));
    EXPECT_EQ(task.Result().headers["x-echo"], "t-42");
}

TEST_F(NetWebClient, PostSendsTheBody) {
    auto task = client_.Send(
        {"POST", server_.Url("/echo"), {{"Content-Type", "application/json"}}, R"({"a":1})", 5});
    ASSERT_TRUE(Drive(task));
    auto r = task.Result();
    EXPECT_EQ(r.body, R"({"a":1})");
    EXPECT_EQ(r.headers["content-type"], "application/json");
}

struct FailureCase {
    const char* name;
    std::string path;  // appended to the server URL unless it has a scheme
    float timeout;
    bool network, protocol;
};

class NetWebClientFailures : public NetWebClient,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(NetWebClientFailures, AreReportedNotThrown) {
    const auto& c = GetParam();
    const std::string url = c.path.find("://") != std::string::npos ? c.path : server_.Url(c.path);
    auto task = client_.Send({"GET", url, {}, {}, c.timeout});
    ASSERT_TRUE(Drive(task));
    auto r = task.Result();
    EXPECT_EQ(r.networkError, c.network) << r.error;
    EXPECT_EQ(r.protocolError, c.protocol) << r.error;
    EXPECT_FALSE(r.error.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NetWebClientFailures,
    ::testing::Values(FailureCase{"NotFound", "/missing", 5, false, true},
                      FailureCase{"TimeOut", "/slow", 0.2f, true, false},
                      FailureCase{"Refused", "http://127.0.0.1:1/x", 5, true, false},
                      FailureCase{"SchemeNotAllowed", "ftp://127.0.0.1/x", 5, true, false},
                      FailureCase{"BadUrl", "http://", 5, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetWebClient, ProgressReachesOne) {
    auto transfer = client_.Start({"GET", server_.Url("/big"), {}, {}, 10});
    for (int i = 0; i < 5000 && !transfer->Done(); ++i) {
        runtime_.Step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(transfer->Done());
    EXPECT_EQ(transfer->Result().body.size(), 1u << 20);
    EXPECT_FLOAT_EQ(transfer->Progress(), 1.0f);
}

TEST_F(NetWebClient, FileUrlsAreRefused) {
    // A URL from a server must never read local files.
    testing_support::TempDir dir("net");
    const auto file = dir.Write("local.txt", "on disk");
    auto task = client_.Send({"GET", "file://" + file.string(), {}, {}, 5});
    ASSERT_TRUE(Drive(task));
    const auto r = task.Result();
    EXPECT_TRUE(r.networkError);
    EXPECT_TRUE(r.body.empty());
}

TEST_F(NetWebClient, HeadersWithLineBreaksOrNulAreRefused) {
    const std::pair<std::string, std::string> kBad[] = {
        {"X-Token", "t\r\nX-Injected: 1"},
        {"X-Token", "t\nX-Injected: 1"},
        {"X-Token", "t\rX-Injected: 1"},
        {"X-Token", std::string("t\0X-Injected: 1", 16)},
        {"X-Injected: 1\r\nX-Token", "t"},
        {"", "t"},
        {"X-Na:me", "t"},
    };
    for (const auto& header : kBad) {
        auto task = client_.Send({"GET", server_.Url("/headers"), {header}, {}, 5});
        ASSERT_TRUE(Drive(task));
        EXPECT_TRUE(task.Result().networkError) << header.first;
    }
    const auto seen = server_.SeenHeaders();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "X-Injected"), 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "X-Token"), 0);  // nothing was sent
}

struct RedirectCase {
    const char* name;
    std::string path;
    bool ok;
    std::string echoed;  // what came back of the X-Token header
};

class NetWebClientRedirects : public NetWebClient,
                              public ::testing::WithParamInterface<RedirectCase> {};

TEST_P(NetWebClientRedirects, KeepHeadersOnTheirHost) {
    const auto& c = GetParam();
    auto task = client_.Send({"GET", server_.Url(c.path), {{"X-Token", "t-42"}}, {}, 5});
    ASSERT_TRUE(Drive(task));
    auto r = task.Result();
    EXPECT_EQ(r.Ok(), c.ok) << r.error;
    if (c.ok) {
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.headers["x-echo"], c.echoed);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NetWebClientRedirects,
                         ::testing::Values(RedirectCase{"SameHost", "/to-same-host", true, "t-42"},
                                           RedirectCase{"OtherHost", "/to-other-host", true, ""},
                                           RedirectCase{"ToFile", "/to-file", false, ""},
                                           RedirectCase{"Loop", "/loop", false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetWebClient, SeeOtherAfterPostContinuesWithGet) {
    auto task = client_.Send({"POST", server_.Url("/post-then-see-other"), {}, "data", 5});
    ASSERT_TRUE(Drive(task));
    EXPECT_EQ(task.Result().body, "hello world");
}

TEST(NetRedirectRule, HttpsStaysOnHttps) {
    struct Case {
        bool https;
        std::string next;
        bool followed;
    };
    const Case kCases[] = {
        {true, "https://cdn.example.com/a", true}, {true, "http://cdn.example.com/a", false},
        {true, "HTTP://cdn.example.com/a", false}, {true, "file:///etc/passwd", false},
        {false, "http://cdn.example.com/a", true}, {false, "https://cdn.example.com/a", true},
        {false, "ftp://cdn.example.com/a", false}, {false, "file:///etc/passwd", false},
        {false, "javascript:alert(1)", false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(host::net::RedirectRefusal(c.https, c.next).empty(), c.followed) << c.next;
}

struct SizeCase {
    const char* name;
    std::string path;
    size_t limit;
    bool ok;
};

class NetWebClientSizes : public NetWebClient, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(NetWebClientSizes, AnswersAboveTheLimitFail) {
    const auto& c = GetParam();
    host::net::Request request{"GET", server_.Url(c.path), {}, {}, 10};
    request.maxBodyBytes = c.limit;
    auto task = client_.Send(request);
    ASSERT_TRUE(Drive(task));
    const auto r = task.Result();
    EXPECT_EQ(r.Ok(), c.ok) << r.error;
    if (c.ok) {
        EXPECT_EQ(r.body.size(), 1u << 20);
    } else {
        EXPECT_TRUE(r.networkError);
        EXPECT_NE(r.error.find("larger than"), std::string::npos) << r.error;
        EXPECT_LE(r.body.size(), c.limit);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NetWebClientSizes,
                         ::testing::Values(SizeCase{"KnownLength", "/big", 1000, false},
                                           SizeCase{"Chunked", "/big-chunked", 100 * 1000, false},
                                           SizeCase{"ExactlyAtTheLimit", "/big-chunked", 1u << 20,
                                                    true},
                                           SizeCase{"DefaultLimitIsRoomy", "/big", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NetLimits, ZeroOrLessTakesTheDefaults) {
    using host::net::Request;
    for (const float t : {0.0f, -1.0f}) {
        Request r;
        r.timeoutSeconds = t;
        r.connectTimeoutSeconds = t;
        r.lowSpeedBytesPerSecond = static_cast<long>(t);
        r.lowSpeedSeconds = static_cast<long>(t);
        r.maxBodyBytes = 0;
        const auto limits = host::net::LimitsOf(r);
        EXPECT_EQ(limits.timeoutMs, 30000) << t;
        EXPECT_EQ(limits.connectTimeoutMs, 10000) << t;
        EXPECT_EQ(limits.lowSpeedBytesPerSecond, Request::kDefaultLowSpeedBytesPerSecond);
        EXPECT_EQ(limits.lowSpeedSeconds, Request::kDefaultLowSpeedSeconds);
        EXPECT_EQ(limits.maxBodyBytes, Request::kDefaultMaxBodyBytes);
    }
    Request download;
    download.download = true;
    download.timeoutSeconds = 2;
    EXPECT_EQ(host::net::LimitsOf(download).timeoutMs, 0);  // no whole-transfer limit
    EXPECT_EQ(host::net::LimitsOf(download).connectTimeoutMs, 10000);
}

TEST_F(NetWebClient, DownloadMayTakeLongerThanTheTimeOut) {
    host::net::Request call{"GET", server_.Url("/trickle"), {}, {}, 0.3f};
    auto cut = client_.Send(call);
    host::net::Request download = call;
    download.download = true;
    auto whole = client_.Send(download);
    ASSERT_TRUE(Drive(cut));
    ASSERT_TRUE(Drive(whole));
    EXPECT_TRUE(cut.Result().networkError);
    const auto r = whole.Result();
    EXPECT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.body.size(), 8u * 1024);
}

TEST_F(NetWebClient, StalledDownloadFails) {
    host::net::Request download{"GET", server_.Url("/stall"), {}, {}, 0};
    download.download = true;
    download.lowSpeedSeconds = 1;
    download.lowSpeedBytesPerSecond = 100;
    auto task = client_.Send(download);
    ASSERT_TRUE(Drive(task));
    EXPECT_TRUE(task.Result().networkError);
}

TEST_F(NetWebClient, ManyRequestsAtOnce) {
    std::vector<host::Task<host::net::Response>> tasks;
    for (int i = 0; i < 8; ++i)
        tasks.push_back(client_.Send({"GET", server_.Url("/hello"), {}, {}, 5}));
    for (auto& t : tasks) {
        ASSERT_TRUE(Drive(t));
        EXPECT_EQ(t.Result().body, "hello world");
    }
}

TEST(NetWebClientLifetime, DestroyingTheClientEndsItsRequests) {
    LoopbackServer server;
    host::Runtime runtime;
    std::shared_ptr<const host::net::Transfer> transfer;
    {
        host::net::WebClient client(runtime);
        transfer = client.Start({"GET", server.Url("/slow"), {}, {}, 5});
        runtime.Step(1.0f / 60);
    }
    EXPECT_TRUE(transfer->Done());
    EXPECT_TRUE(transfer->Result().networkError);
}

}  // namespace
