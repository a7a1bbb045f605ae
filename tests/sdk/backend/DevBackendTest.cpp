/*
 * Talks to the development backend over plain HTTP, without the game's client, to check its
 * analytics store, its fault switches and its header checks. Each test starts its own backend
 * process, so faults and recorded requests don't carry over. Game endpoints answer with encrypted
 * records that are decrypted here, while the analytics and admin calls use plain JSON.
 */
#include <gtest/gtest.h>

#include "BackendProcess.h"
#include "common/TempDir.h"
#include "sdk/backend/MetCodec.h"
#include "sdk/backend/MetSettings.h"

namespace {

using nlohmann::json;
using namespace Tessora::Platform::Met;

// The development backend's own calls, by a plain HTTP client.
class DevBackendTest : public ::testing::Test {
  protected:
    // Holds the backend's configuration and database. As a fixture member it outlives the backend,
    // a local of each test, which is stopped and reaped first.
    testing_support::TempDir temp_{"dev-backend"};
};

TEST_F(DevBackendTest, KeepsAnalyticsBatches) {
    backend_test::BackendProcess backend(temp_.Path());
    httplib::Client client("127.0.0.1", backend.Port());
    const json batch = {{"batch", {{{"#event_name", "pre_login"}}, {{"#event_name", "rv"}}}}};
    const auto ok = client.Post("/analytics/batch", batch.dump(), "application/json");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    EXPECT_EQ(json::parse(ok->body), (json{{"code", 0}}));
    // Three ways to be wrong: no object at the top, a batch that is not an array, and text that is
    // not JSON.
    for (const char* bad : {"[]", "{\"batch\": 3}", "not json"}) {
        const auto refused = client.Post("/analytics/batch", bad, "application/json");
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 400) << bad;
    }
    const json seen = backend.Requests()["analytics_batches"];
    // The three refused posts came before this request, so a count of 1 shows that none of them
    // was kept.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0]["events"], 2);
    EXPECT_EQ(seen[0]["batch"][1]["#event_name"], "rv");
}

TEST_F(DevBackendTest, FaultsFromTheConfigurationAndTheAdminCall) {
    backend_test::BackendProcess backend(temp_.Path(), {{"faults", {{"colabConf", "code403"}}}});
    httplib::Client client("127.0.0.1", backend.Port());
    const auto faults = client.Get("/dev/faults");
    ASSERT_TRUE(faults);
    EXPECT_EQ(json::parse(faults->body)["colabConf"], "code403");
    // Any headers will do: the fault answers before the checks.
    const auto answer = client.Get("/game-backend/v2/user/global_conf?x");
    ASSERT_TRUE(answer);
    // This fault still sends a properly encrypted record, with the error in its code. value()
    // throws if the text can't be decrypted.
    EXPECT_EQ(json::parse(DecryptText(answer->body, MetSettings::kDefaultAesKey).value())["code"],
              403);

    backend.SetFault("colabConf", "garbage");
    // A garbage answer can't be decrypted, so DecryptText returns an empty optional.
    EXPECT_FALSE(DecryptText(client.Get("/game-backend/v2/user/global_conf?x")->body,
                             MetSettings::kDefaultAesKey));
    // "all" also reaches pre_login, for which no fault was set by name.
    backend.SetFault("all", "http500");
    EXPECT_EQ(client.Post("/game-backend/v2/user/pre_login", "", "application/json")->status, 500);
    // Unknown names are refused with what is expected.
    const auto refused = client.Post("/dev/faults", R"({"endpoint":"colabConf","fault":"slow"})",
                                     "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    EXPECT_NE(refused->body.find("none|http500|garbage|code403|delay"), std::string::npos);
}

TEST_F(DevBackendTest, RequestsWithoutTheClientHeadersAreRefusedWithCode400) {
    backend_test::BackendProcess backend(temp_.Path());
    httplib::Client client("127.0.0.1", backend.Port());
    const auto answer = client.Post("/game-backend/v2/user/pre_login", "", "text/plain");
    ASSERT_TRUE(answer);
    // The refusal is an encrypted record like other game answers, so the code is read from the
    // body and not from the HTTP status.
    const json record = json::parse(DecryptText(answer->body, MetSettings::kDefaultAesKey).value());
    EXPECT_EQ(record["code"], 400);
    EXPECT_EQ(record["msg"], "Content-Type must be application/json");
}

}  // namespace
