#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "BackendProcess.h"
#include "SampleDevice.h"
#include "common/TempDir.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/net/WebClient.h"
#include "sdk/backend/MetClient.h"
#include "sdk/backend/MetCodec.h"
#include "sdk/backend/MetRecords.h"
#include "sdk/backend/MetSettings.h"

namespace {

using namespace Tessora::Platform::Met;
using nlohmann::json;

struct Tracked {
    std::string event;
    json properties;
};

using met_test::SampleDevice;

ReqPerLogin SampleLogin() {
    return {"38400000-8cf0-11bd-b23e-10b96e40000d", "9774d56d682e549c", 620, "9774d56d682e549c",
            "1.0.3"};
}

class MetClientTest : public ::testing::Test {
  protected:
    MetClient MakeClient(float getTimeout = 10) {
        MetIdentity identity{
            620, MetSettings::kDefaultSignKey, MetSettings::kDefaultAesKey, "1.0.3", getTimeout, 5};
        return MetClient(
            web_, identity, [] { return SampleDevice(); },
            [this](std::string_view event, const json& properties) {
                tracked_.push_back({std::string(event), properties});
            });
    }

    // Frames until the task is done; real time passes for the network.
    template <class T>
    T Run(host::Task<T> task) {
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!task.IsCompleted() && std::chrono::steady_clock::now() < guard) {
            runtime_.Step(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(task.IsCompleted()) << "the request never finished";
        return task.Result();
    }

    std::vector<Tracked> Events(std::string_view name) const {
        std::vector<Tracked> out;
        for (const auto& t : tracked_)
            if (t.event == name)
                out.push_back(t);
        return out;
    }

    testing_support::TempDir temp_{"met-client"};
    host::Runtime runtime_;
    host::net::WebClient web_{runtime_};
    std::vector<Tracked> tracked_;
};

TEST_F(MetClientTest, LoginRequestBytesAreTheOnesWorkedOutByHand) {
    backend_test::BackendProcess backend(temp_.Path());
    MetClient client = MakeClient();
    const ReqPerLogin login = SampleLogin();
    const auto endpoints = MetEndpoints::Below(backend.Url());
    const auto answer = Run(client.RequestPost(
        "pre_login", endpoints.preLogin,
        SignOf(CanonicalString(login, MetSettings::kDefaultSignKey)), JsonText(ToJson(login))));
    ASSERT_TRUE(answer);
    const LoginRes res = ParseLoginRes(*answer);
    EXPECT_EQ(res.code, 200) << res.msg;
    EXPECT_EQ(res.data.country_code, "US");  // the shipped default country

    const json seen = backend.Requests()["logins"].at(0);
    // Values from python3 hashlib / openssl enc -aes-128-ecb | base64 (see MetCodecTest).
    EXPECT_EQ(seen["sign"], "eec997a2423d06bd892155bcba0c0b13");
    EXPECT_EQ(seen["raw"],
              "NNI+IC3XuVJxdX+y5Cg7GCCA1tNfBvXYqTBl5yUeIn840hHqViR+/5Ypy/1dVSYGoOMqFI4PzibNvhicfiZ"
              "aL0MOfJf6PDBtQQ1FupOha2ETtkuzrrWYx9hjE/+a5Wd/UqsK9YZDA2N2S3+T9MXPW8C6vrKQBeNqOmaeyFo"
              "dkjV+K+C2yZjL+FGVwx213TQO");
    EXPECT_EQ(seen["app_params_raw"].get<std::string>().substr(0, 40),
              "eyJhcHBfaWQiOiI2MjAiLCJ2ZXJzaW9uIjoiMS4w");
    EXPECT_EQ(seen["app_params_raw"], client.BuildAppParams());
    EXPECT_EQ(seen["app_params"]["vpn"], "");
    EXPECT_EQ(seen["android_id"], "9774d56d682e549c");
    EXPECT_TRUE(tracked_.empty());
}

TEST_F(MetClientTest, ConfigurationQueryTravelsUnescaped) {
    backend_test::BackendProcess backend(temp_.Path());
    MetClient client = MakeClient();
    const auto query = client.EncryptQuery("app_id=620&version=1.0.3&cid=9774d56d682e549c");
    ASSERT_TRUE(query);
    const auto answer = Run(client.RequestGet(
        "colabConf", MetEndpoints::Below(backend.Url()).globalConf + "?" + *query));
    ASSERT_TRUE(answer);
    EXPECT_EQ(ParseConfRes(*answer).code, 200);
    const json seen = backend.Requests()["conf_requests"].at(0);
    // openssl enc -aes-128-ecb of the query text, Base64 with its '+' and '/' as they are.
    EXPECT_EQ(seen["raw"], "ISH+CC7Qp6SRFBekoxUDlzbBY59HgEd/Ok4nrA63k30ygSG4XTd94VNEXZ9wlfNh");
    EXPECT_EQ(seen["sign"], "");  // a GET is not signed
    EXPECT_EQ(seen["cid"], "9774d56d682e549c");
}

TEST_F(MetClientTest, BadSignatureIsCode400) {
    backend_test::BackendProcess backend(temp_.Path());
    MetClient client = MakeClient();
    const ReqPerLogin login = SampleLogin();
    const auto answer =
        Run(client.RequestPost("pre_login", MetEndpoints::Below(backend.Url()).preLogin,
                               std::string(32, '0'), JsonText(ToJson(login))));
    ASSERT_TRUE(answer);
    const LoginRes res = ParseLoginRes(*answer);
    EXPECT_EQ(res.code, MetClient::CODE_CHECK_ERROR);
    EXPECT_EQ(res.msg, "sign error");
}

TEST_F(MetClientTest, BodylessPostIsStillSignedAndDescribed) {
    backend_test::BackendProcess backend(temp_.Path());
    MetClient client = MakeClient();
    const auto answer = Run(client.RequestPost("download_resource",
                                               MetEndpoints::Below(backend.Url()).downloadResource,
                                               "0123456789abcdef0123456789abcdef", ""));
    ASSERT_TRUE(answer);
    const json seen = backend.Requests()["resource_requests"].at(0);
    EXPECT_EQ(seen["raw"], "");
    EXPECT_EQ(seen["sign"], "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(seen["app_params_raw"], client.BuildAppParams());
    // The headers passed; only the missing body was refused.
    EXPECT_NE(ParseDownloadResourceRes(*answer).msg.find("no resource request"), std::string::npos);
}

TEST_F(MetClientTest, TransportFailuresAreOneHttpErrorEach) {
    backend_test::BackendProcess backend(temp_.Path());
    MetClient client = MakeClient(/*getTimeout=*/1);
    const auto endpoints = MetEndpoints::Below(backend.Url());

    backend.SetFault("colabConf", "http500");
    EXPECT_FALSE(Run(client.RequestGet("colabConf", endpoints.globalConf + "?x")));
    ASSERT_EQ(Events("http_error").size(), 1u);
    EXPECT_EQ(Events("http_error")[0].properties,
              (json{{"res_code", 500},
                    {"action_name", "colabConf"},
                    {"res_msg", Events("http_error")[0].properties["res_msg"]}}));
    EXPECT_TRUE(Events("http_error")[0].properties["res_code"].is_number_integer());

    // A GET that hangs ends at its own time-out (a setting), as a transport failure.
    backend.SetFault("colabConf", "delay", 3);
    EXPECT_FALSE(Run(client.RequestGet("colabConf", endpoints.globalConf + "?x")));
    ASSERT_EQ(Events("http_error").size(), 2u);
    EXPECT_EQ(Events("http_error")[1].properties["res_code"], 0);
    EXPECT_FALSE(Events("http_error")[1].properties["res_msg"].get<std::string>().empty());
    EXPECT_TRUE(Events("data_error").empty());
}

TEST_F(MetClientTest, NoServerIsAnHttpError) {
    MetClient client = MakeClient();
    // A port that was free a moment ago and that nobody listens on.
    int port = 0;
    {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), size), 0);
        ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size), 0);
        port = ntohs(address.sin_port);
        ::close(probe);
    }
    EXPECT_FALSE(Run(client.RequestGet("colabConf", "http://127.0.0.1:" + std::to_string(port) +
                                                        "/game-backend/v2/user/global_conf")));
    ASSERT_EQ(Events("http_error").size(), 1u);
    EXPECT_EQ(Events("http_error")[0].properties["action_name"], "colabConf");
}

TEST_F(MetClientTest, GarbageAnswerIsAFailedRequestWithoutAnHttpError) {
    backend_test::BackendProcess backend(temp_.Path());
    MetClient client = MakeClient();
    backend.SetFault("pre_login", "garbage");
    host::log::Capture log;
    const ReqPerLogin login = SampleLogin();
    EXPECT_FALSE(Run(client.RequestPost(
        "pre_login", MetEndpoints::Below(backend.Url()).preLogin,
        SignOf(CanonicalString(login, MetSettings::kDefaultSignKey)), JsonText(ToJson(login)))));
    EXPECT_TRUE(log.Contains(host::log::Level::Error, "does not decrypt"));
    EXPECT_TRUE(tracked_.empty());
}

TEST_F(MetClientTest, CheckErrorKeepsTheLastErrorAndReportsIt) {
    MetClient client = MakeClient();
    client.CheckError("pre_login", 403, "token error");
    client.CheckError("colabConf", 400, "sign error");
    EXPECT_EQ(client.lastErrorCode, 400);
    EXPECT_EQ(client.lastErrorMsg, "sign error");
    ASSERT_EQ(Events("data_error").size(), 2u);
    EXPECT_EQ(Events("data_error")[0].properties,
              (json{{"action_name", "pre_login"}, {"res_code", 403}, {"res_msg", "token error"}}));
}

TEST(MetEndpoints, AddressesBelowTheRoot) {
    const auto endpoints = MetEndpoints::Below("https://b.example/");
    EXPECT_EQ(endpoints.globalConf, "https://b.example/game-backend/v2/user/global_conf");
    EXPECT_EQ(endpoints.preLogin, "https://b.example/game-backend/v2/user/pre_login");
    EXPECT_EQ(endpoints.downloadResource,
              "https://b.example/game-backend/v2/user/download_resource");
    EXPECT_EQ(BackendRootFrom("api.example.com"), "https://api.example.com");
    EXPECT_EQ(BackendRootFrom("http://127.0.0.1:8787/"), "http://127.0.0.1:8787");
    EXPECT_EQ(BackendRootFrom("HTTPS://a.b"), "HTTPS://a.b");
}

}  // namespace
