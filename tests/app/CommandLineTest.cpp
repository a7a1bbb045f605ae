/*
 * Feeds argument lists straight to ParseCommandLine, with no program name in front, and checks the
 * options or the error text that comes back. A good list leaves the error empty and fills the
 * options; a bad one is recognised by its message, compared whole or by a telling part. Each parse
 * starts from its own list and no state is shared, so the tests can run in any order. Between them
 * they pin down the defaults, the two spellings of a value (separate, or joined by "=") and the
 * options that need or exclude one another.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using app::ParseCommandLine;

namespace {

TEST(CommandLineTest, ReadsEveryOption) {
    const auto r = ParseCommandLine({"--headless", "--fast", "--frames", "30", "--seed=7",
                                     "--data-dir", "/tmp/x", "--log-level", "warning"});
    // Stops here on a parse error, so the message itself is shown instead of a row of wrong option
    // values.
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_TRUE(r.options.fast);
    EXPECT_EQ(r.options.frames, 30);
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_EQ(r.options.logLevel, "warning");
    EXPECT_TRUE(ParseCommandLine({"--help"}).options.help);
    // The frame count is optional rather than 0 by default, because 0 is itself a value the option
    // takes.
    EXPECT_FALSE(ParseCommandLine({}).options.frames.has_value());
}

TEST(CommandLineTest, ReadsTheBotAndCheckerOptions) {
    const auto play = ParseCommandLine({"--autoplay", "12", "--report=/tmp/r.json", "--seed", "3"});
    ASSERT_EQ(play.error, "");
    EXPECT_EQ(play.options.autoplay, 12);
    EXPECT_EQ(play.options.reportPath, "/tmp/r.json");
    EXPECT_FALSE(play.options.checkLevels);

    const auto check = ParseCommandLine({"--check-levels", "--seeds", "2"});
    ASSERT_EQ(check.error, "");
    EXPECT_TRUE(check.options.checkLevels);
    EXPECT_EQ(check.options.seeds, 2);
    EXPECT_FALSE(check.options.autoplay.has_value());
    EXPECT_EQ(ParseCommandLine({"--check-levels"}).options.seeds, 5);

    // This option takes two arguments, the seconds and then the folder. Another option follows
    // them to show that parsing picks up again right after the folder.
    const auto strip =
        ParseCommandLine({"--headless", "--screenshot-every", "0.25", "film", "--autoplay", "2"});
    EXPECT_EQ(strip.error, "");
    ASSERT_TRUE(strip.options.filmSeconds.has_value());
    EXPECT_DOUBLE_EQ(*strip.options.filmSeconds, 0.25);
    EXPECT_EQ(strip.options.filmDir, "film");
    EXPECT_EQ(strip.options.autoplay, 2);
    // Only the seconds can be joined with "="; the folder is still the next argument.
    const auto inlineStrip = ParseCommandLine({"--screenshot-every=2", "film"});
    EXPECT_EQ(inlineStrip.error, "");
    // The fallback of 0 turns a missing value into a plain mismatch with 2.0, where reading an
    // empty optional would be undefined.
    EXPECT_DOUBLE_EQ(inlineStrip.options.filmSeconds.value_or(0), 2.0);
    const auto shot = ParseCommandLine({"--headless", "--frames", "120", "--screenshot", "s.png"});
    ASSERT_EQ(shot.error, "");
    EXPECT_EQ(shot.options.screenshotPath, "s.png");

    const auto phone = ParseCommandLine({"--size", "540x1170"});
    ASSERT_EQ(phone.error, "");
    EXPECT_EQ(phone.options.width, 540);
    EXPECT_EQ(phone.options.height, 1170);
    EXPECT_EQ(ParseCommandLine({}).options.width, 540);
    EXPECT_EQ(ParseCommandLine({}).options.height, 960);
}

TEST(CommandLineTest, ReadsTheAdScenario) {
    EXPECT_EQ(ParseCommandLine({}).options.adScenarioPath, "");
    EXPECT_EQ(ParseCommandLine({"--ad-scenario", "no-fill.json"}).options.adScenarioPath,
              "no-fill.json");
    // Everything after the "=" belongs to the value, the space included: splitting into arguments
    // is already done when the parser sees the list.
    EXPECT_EQ(ParseCommandLine({"--ad-scenario=a b.json"}).options.adScenarioPath, "a b.json");
}

TEST(CommandLineTest, DebugSwitchesTheSdkDebugModeOn) {
    EXPECT_FALSE(ParseCommandLine({}).options.debug);
    const auto debug = ParseCommandLine({"--headless", "--debug"});
    ASSERT_EQ(debug.error, "");
    EXPECT_TRUE(debug.options.debug);
    // A plain switch takes no value, so the joined form counts as an unknown option and the
    // message quotes the whole argument.
    EXPECT_EQ(ParseCommandLine({"--debug=1"}).error, "unknown option '--debug=1'");
}

TEST(CommandLineTest, RejectsBadInputWithAClearMessage) {
    struct Case {
        // Never empty, because the failure message below prints the first argument.
        std::vector<std::string> args;
        // A part of the expected message is enough, so a row may stop early, as "cannot be used
        // together" does.
        const char* error;
    };
    // Several rows differ only in where parsing gives up. "1x" starts with a digit but is no whole
    // number, "0x960" falls under the size limit of 16 and "540x99999" goes over 8192. "-3" is
    // still read as the value of --frames and then refused, while "--fast" after the seconds is
    // not taken for a folder name.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames needs a whole number >= 0, not 'ten'"},
        {{"--frames", "-3"}, "--frames needs a whole number >= 0, not '-3'"},
        {{"--seed", "1x"}, "--seed needs a whole number >= 0, not '1x'"},
        {{"--log-level", "debug"}, "--log-level must be info, warning, error or off"},
        {{"--data-dir="}, "--data-dir needs a directory"},
        {{"--headless=yes"}, "unknown option '--headless=yes'"},
        {{"--autoplay", "0"}, "--autoplay needs a whole number >= 1, not '0'"},
        {{"--autoplay"}, "--autoplay needs a value"},
        {{"--report", "out.json"}, "--report needs --autoplay"},
        {{"--autoplay", "2", "--report="}, "--report needs a file name"},
        {{"--seeds", "3"}, "--seeds needs --check-levels"},
        {{"--check-levels", "--seeds", "none"}, "--seeds needs a whole number >= 1, not 'none'"},
        {{"--check-levels=1"}, "unknown option '--check-levels=1'"},
        {{"--screenshot"}, "--screenshot needs a value"},
        {{"--screenshot="}, "--screenshot needs a file name"},
        {{"--check-levels", "--autoplay", "1"}, "cannot be used together"},
        {{"--size", "540"}, "--size needs WIDTHxHEIGHT in pixels (16 to 8192), not '540'"},
        {{"--size", "540x"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "0x960"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "540x99999"}, "--size needs WIDTHxHEIGHT"},
        {{"--ad-scenario"}, "--ad-scenario needs a value"},
        {{"--ad-scenario="}, "--ad-scenario needs a file name"},
        {{"--screenshot-every", "0", "strip"}, "--screenshot-every needs seconds above 0"},
        {{"--screenshot-every", "-1", "strip"}, "--screenshot-every needs seconds above 0"},
        {{"--screenshot-every", "half", "strip"}, "--screenshot-every needs seconds above 0"},
        {{"--screenshot-every", "0.5s", "strip"}, "--screenshot-every needs seconds above 0"},
        {{"--screenshot-every", "1"}, "--screenshot-every needs a folder after the seconds"},
        {{"--screenshot-every", "1", "--fast"}, "--screenshot-every needs a folder"},
        {{"--screenshot-every"}, "--screenshot-every needs a value"},
    };
    for (const auto& c : cases) {
        const auto r = ParseCommandLine(c.args);
        // An accepted list fails its row too: its error is empty, and no expected text can be
        // found in an empty string.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.args[0] << " -> " << r.error;
    }
}

}  // namespace

namespace {

// Every country the game has a language for, in any case; nothing else.
TEST(CommandLineTest, LanguageTakesTheFourteenCountryCodes) {
    for (const char* code :
         {"US", "PH", "ID", "BR", "RU", "MX", "IN", "PK", "TH", "VN", "EG", "BD", "NG", "MY"}) {
        const auto r = ParseCommandLine({"--language", code});
        EXPECT_EQ(r.error, "") << code;
        EXPECT_EQ(r.options.country, code);
    }
    // The code is stored in capitals however it was typed, so later comparisons need only one
    // form.
    EXPECT_EQ(ParseCommandLine({"--language=br"}).options.country, "BR");
    EXPECT_EQ(ParseCommandLine({"--language", "vN"}).options.country, "VN");
    EXPECT_EQ(ParseCommandLine({}).options.country, "");

    // "USA" shows that starting with a known code is not enough. The empty string is a value that
    // was given but is wrong, so it gets the message ending in "not ''"; leaving the argument out
    // altogether gives "needs a value" below.
    for (const char* code : {"DE", "FR", "", "USA", "b r"}) {
        const auto r = ParseCommandLine({"--language", code});
        EXPECT_NE(r.error.find("--language needs a country code, one of US, PH,"),
                  std::string::npos)
            << code << ": " << r.error;
        EXPECT_NE(r.error.find(std::string("not '") + code + "'"), std::string::npos) << r.error;
    }
    EXPECT_EQ(ParseCommandLine({"--language"}).error, "--language needs a value");
}

TEST(CommandLineTest, BackendAddressReplacesTheParameterFiles) {
    EXPECT_EQ(ParseCommandLine({"--backend", "http://127.0.0.1:8787"}).options.backendUrl,
              "http://127.0.0.1:8787");
    EXPECT_EQ(ParseCommandLine({"--backend=https://b.example/api"}).options.backendUrl,
              "https://b.example/api");
    EXPECT_EQ(ParseCommandLine({}).options.backendUrl, "");
    // In turn: no scheme, a scheme other than the two accepted, a scheme with nothing after it, a
    // space inside the address, and an empty value.
    for (const char* bad : {"127.0.0.1:8787", "ftp://x", "http://", "http://a b", ""}) {
        const auto r = ParseCommandLine({"--backend", bad});
        EXPECT_NE(r.error.find("--backend needs an http:// or https:// address"), std::string::npos)
            << bad << " -> " << r.error;
    }
    EXPECT_EQ(ParseCommandLine({"--backend"}).error, "--backend needs a value");
}

TEST(CommandLineTest, JournalNamesTheFileOfStoredProgress) {
    EXPECT_EQ(ParseCommandLine({"--journal", "run/journal.jsonl"}).options.journalPath,
              "run/journal.jsonl");
    // A journal goes together with a bot run; only the level checker, tested below, refuses it.
    EXPECT_EQ(ParseCommandLine({"--journal=j.jsonl", "--autoplay", "3"}).options.journalPath,
              "j.jsonl");
    EXPECT_EQ(ParseCommandLine({}).options.journalPath, "");
    EXPECT_EQ(ParseCommandLine({"--journal"}).error, "--journal needs a value");
    EXPECT_EQ(ParseCommandLine({"--journal="}).error, "--journal needs a file name");
    EXPECT_EQ(ParseCommandLine({"--journal", "j", "--check-levels"}).error,
              "--journal cannot be used with --check-levels");
}

}  // namespace
