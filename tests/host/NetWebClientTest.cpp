#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <memory>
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

  private:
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

TEST_F(NetWebClient, FileUrlsAreRead) {
    const testing_support::TempDir temp("net");
    const auto file = temp.Write("file.txt", "on disk");
    auto task = client_.Send({"GET", "file://" + file.string(), {}, {}, 5});
    ASSERT_TRUE(Drive(task));
    EXPECT_TRUE(task.Result().Ok());
    EXPECT_EQ(task.Result().body, "on disk");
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
