/*
 * Checks SdkParameter from two sides: loading the encrypted parameter file through the accessors,
 * and the helpers that encode, decode and parse single values. The fixture points Paths at a
 * temporary folder, so each test decides what lies at the file's place, if anything. Loaded
 * parameters are static and outlive a test, so the fixture clears them before and after each one.
 * The format tests pass in all their data and need neither files nor a runtime.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/TempDir.h"
#include "framework/core/Nectra.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/device/Paths.h"
#include "sdk/tracking/SdkParameter.h"

namespace {

using Tessora::Sdk::Root;
using Tessora::Sdk::SdkParameter;
using Tessora::Sdk::SdkParameterError;

// Reads in binary mode, so the text searched and decoded is byte for byte what is on disk. A file
// that can't be opened gives an empty string, not an error.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every key the game reads.
const char* const kAllKeys[] = {"APP_ID",
                                "CASH_MODE",
                                "GAME_NAME",
                                "GAME_TYPE",
                                "ALIAS",
                                "OS",
                                "BUNDLE_ID",
                                "EMAIL",
                                "PRIVACY",
                                "TERMS",
                                "TEAM_NAME",
                                "THINKING_APP_KEY",
                                "THINKING_URL",
                                "MAX_SDK_KEY",
                                "MAX_RV_ID",
                                "MAX_IV_ID",
                                "MAX_BV_ID",
                                "MAX_OV_ID",
                                "ADJUST_KEY",
                                "PAY_APP_ID",
                                "SECRET_KEY",
                                "AES_KEY",
                                "PAY_URL",
                                "HOT_URL",
                                "AI_HELP_APP_KEY",
                                "AI_HELP_APP_ID",
                                "AI_HELP_OPEN",
                                "AI_HELP_DOMAIN",
                                "FB_APP_ID",
                                "FB_KEY",
                                "APPSFLYER_DEV_KEY",
                                "ADJUST_PAY_ID"};

class SdkParameterTest : public ::testing::Test {
  protected:
    // Paths come first, so that whatever reads resources afterwards looks in the temporary folder.
    // Clearing the parameters makes the test's first access load them anew.
    void SetUp() override {
        std::filesystem::create_directories(temp_ / "resources");
        host::Paths::Configure(temp_ / "data", temp_ / "resources");
        runtime_ = std::make_unique<host::Runtime>();
        Tessora::Nectra::Initialize(*runtime_);
        SdkParameter::SetForTests(std::nullopt);
    }
    // Undoes SetUp in reverse: Nectra is shut down while the runtime it was given still exists,
    // and the paths are reset last.
    void TearDown() override {
        SdkParameter::SetForTests(std::nullopt);
        Tessora::Nectra::Shutdown();
        runtime_.reset();
        host::Paths::ResetForTests();
    }
    // Not part of SetUp, because other tests need the file absent or broken. Call it once per
    // test: copy_file reports an error when the target already exists.
    void ShipBuiltFile() {
        std::filesystem::create_directories(temp_ / "resources" / "SDKParameter");
        std::filesystem::copy_file(PARKLANE_BUILT_SDK_PARAMETER,
                                   temp_ / "resources" / "SDKParameter" / "SDKParameter.txt");
    }

    testing_support::TempDir temp_{"sdkparam"};
    std::unique_ptr<host::Runtime> runtime_;
};

TEST_F(SdkParameterTest, TheBuiltFileHoldsEveryKeyAndIsReadOnce) {
    ShipBuiltFile();
    // Capturing starts before the first access, so the line logged by the load is among those
    // counted below.
    host::log::Capture log;
    // Only the cipher text is shipped: no key name or value is readable.
    const std::string shipped = ReadFile(PARKLANE_BUILT_SDK_PARAMETER);
    EXPECT_EQ(shipped.find("MAX_SDK_KEY"), std::string::npos);
    // Proves that the search above looked at a real parameter file and not at an empty or damaged
    // text.
    EXPECT_TRUE(SdkParameter::Decode(shipped, SdkParameter::BuildKey()).has_value());

    // The first Get loads the file and the later ones use the kept data, which the count of log
    // lines below confirms.
    for (const char* key : kAllKeys)
        EXPECT_NE(SdkParameter::Get(key), "") << key << " is missing from the development file";
    EXPECT_EQ(SdkParameter::AppId(), 10086);
    EXPECT_GT(SdkParameter::PayAppId(), 0);
    // An unknown key gives an empty string and no error, so a caller can't tell it from a key with
    // an empty value.
    EXPECT_EQ(SdkParameter::Get("NO_SUCH_KEY"), "");
    EXPECT_EQ(SdkParameter::PayUrl(), "http://127.0.0.1:8787");
    EXPECT_EQ(SdkParameter::Data().md5.size(), 32u) << "the packer fills in the entries' checksum";

    // One read, one line, and the key text is never logged.
    size_t obtained = 0;
    for (const auto& line : log.Lines()) {
        // The comparison adds 1 for a matching line and 0 for any other.
        obtained += line.text.find("Parameter data is obtained :10086") != std::string::npos;
        EXPECT_EQ(line.text.find(SdkParameter::BuildKey()), std::string::npos) << line.text;
    }
    EXPECT_EQ(obtained, 1u);
    // Read once: the file going away changes nothing.
    std::filesystem::remove(temp_ / "resources" / "SDKParameter" / "SDKParameter.txt");
    EXPECT_EQ(SdkParameter::AppId(), 10086);
}

TEST_F(SdkParameterTest, AMissingFileIsAnErrorAtFirstUse) {
    host::log::Capture log;
    // A plain try block is used because the message is checked too, not only the type. FAIL leaves
    // the test when nothing is thrown.
    try {
        (void)SdkParameter::Get("APP_ID");
        FAIL() << "no error without the parameter file";
    } catch (const SdkParameterError& e) {
        // The comma in the message is a full-width one and the comparison is by bytes, so an ASCII
        // comma would not match.
        EXPECT_STREQ(e.what(), "No Parameter，GameError");
    }
    EXPECT_TRUE(log.Contains(host::log::Level::Error, "SDKParameter/SDKParameter"));
}

TEST_F(SdkParameterTest, AFileUnderAnotherKeyOrBrokenIsAnErrorToo) {
    Root root;
    root.server.push_back({"APP_ID", "5", 0});
    // This key has the right form, ten digits and six letters, so Encode accepts it; the file is
    // then sound but can't be read with the build's key.
    const auto foreign = SdkParameter::Encode(root, "1111111111aaaaaa");
    ASSERT_TRUE(foreign);
    for (const std::string& text : {*foreign, std::string("not base64 at all")}) {
        // Drops what the round before may have left, so that each round reads its own text.
        SdkParameter::SetForTests(std::nullopt);
        std::filesystem::create_directories(temp_ / "resources" / "SDKParameter");
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // AppId reads it. Opening it also truncates the text of the previous round.
        std::ofstream(temp_ / "resources" / "SDKParameter" / "SDKParameter.txt") << text;
        EXPECT_THROW((void)SdkParameter::AppId(), SdkParameterError) << text;
    }
}

TEST(SdkParameterFormat, RoundTripsUnderAKeyAndLooksUpTheFirstMatch) {
    Root root;
    // Covers three things at once: spaces around a number, a server_type that is a number or a
    // string, and a repeated name, where Lookup returns the first entry.
    root.server = {{"APP_ID", " 42 ", 1}, {"EMAIL", "a@b.c", "x"}, {"EMAIL", "second", 0}};
    root.md5 = "abc";
    const auto text = SdkParameter::Encode(root, SdkParameter::BuildKey());
    ASSERT_TRUE(text);
    // The added newline shows that Decode accepts a line end after the cipher text.
    const auto back = SdkParameter::Decode(*text + "\n", SdkParameter::BuildKey());
    ASSERT_TRUE(back);
    EXPECT_EQ(SdkParameter::Lookup(*back, "EMAIL"), "a@b.c");
    EXPECT_EQ(SdkParameter::ParseInteger(SdkParameter::Lookup(*back, "APP_ID")), 42);
    EXPECT_EQ(back->md5, "abc");
    EXPECT_EQ(back->server.at(1).server_type, "x");
    std::string why;
    // With a wrong key Decode returns nothing and puts a reason into the optional last argument.
    EXPECT_FALSE(SdkParameter::Decode(*text, "9999999999ffffff", &why));
    EXPECT_NE(why, "");
    // Encode refuses a key that is not well formed instead of padding it.
    EXPECT_FALSE(SdkParameter::Encode(root, "short"));
}

// The bad keys fail for different reasons: capital letters, a letter in the tenth place, 15
// characters, a letter beyond f, and no text at all.
TEST(SdkParameterFormat, KeyTextsHaveTenDigitsThenSixHexLetters) {
    EXPECT_TRUE(SdkParameter::IsWellFormedKey("8305172946fedbac"));
    EXPECT_TRUE(SdkParameter::IsWellFormedKey(SdkParameter::BuildKey()));
    for (const char* bad :
         {"8305172946FEDBAC", "830517294fedbac1", "8305172946fedba", "8305172946fedbag", ""})
        EXPECT_FALSE(SdkParameter::IsWellFormedKey(bad)) << bad;
}

// Outer spaces and a sign are accepted, but the whole text must be a number: "12a" gives 0, not
// 12. A value too large for int gives 0 as well and is not clamped, so a result of 0 does not
// prove that the text was "0".
TEST(SdkParameterFormat, IntegersParseOrGiveZero) {
    const std::vector<std::pair<const char*, int>> cases = {
        {"10086", 10086}, {" 7 ", 7}, {"-3", -3},         {"+4", 4}, {"", 0},
        {"12a", 0},       {"1.5", 0}, {"99999999999", 0}, {"abc", 0}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(SdkParameter::ParseInteger(text), value) << "'" << text << "'";
}

// A bare host gets the https scheme, and http is replaced by it unless the host is loopback. The
// whole host is compared, so one that merely begins with the loopback digits is still changed to
// https. Ports and paths are kept, outer spaces are dropped, and an empty value stays empty
// instead of becoming a lone scheme.
TEST(SdkParameterFormat, AddressesAreMadeHttpsExceptForLoopback) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"api.example.com", "https://api.example.com"},
        {"api.example.com/v2", "https://api.example.com/v2"},
        {"https://api.example.com", "https://api.example.com"},
        {"HTTPS://api.example.com", "https://api.example.com"},
        {"http://api.example.com", "https://api.example.com"},
        {"http://127.0.0.1:8787", "http://127.0.0.1:8787"},
        {"http://localhost:8787/x", "http://localhost:8787/x"},
        {"http://[::1]:8787", "http://[::1]:8787"},
        {"http://127.0.0.1.evil.com", "https://127.0.0.1.evil.com"},
        {"  api.example.com  ", "https://api.example.com"},
        {"", ""},
    };
    for (const auto& [value, address] : cases)
        EXPECT_EQ(SdkParameter::HttpsAddress(value), address) << "'" << value << "'";
}

}  // namespace
