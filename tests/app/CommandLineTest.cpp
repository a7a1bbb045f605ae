#include <gtest/gtest.h>

#include "app/CommandLine.h"

using app::ParseCommandLine;

namespace {

TEST(CommandLineTest, ReadsEveryOption) {
    const auto r = ParseCommandLine({"--headless", "--fast", "--frames", "30", "--seed=7",
                                     "--data-dir", "/tmp/x", "--log-level", "warning"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_TRUE(r.options.fast);
    EXPECT_EQ(r.options.frames, 30);
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_EQ(r.options.logLevel, "warning");
    EXPECT_TRUE(ParseCommandLine({"--help"}).options.help);
    EXPECT_FALSE(ParseCommandLine({}).options.frames.has_value());
}

TEST(CommandLineTest, RejectsBadInputWithAClearMessage) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames needs a whole number >= 0, not 'ten'"},
        {{"--frames", "-3"}, "--frames needs a whole number >= 0, not '-3'"},
        {{"--seed", "1x"}, "--seed needs a whole number >= 0, not '1x'"},
        {{"--log-level", "debug"}, "--log-level must be info, warning, error or off"},
        {{"--data-dir="}, "--data-dir needs a directory"},
        {{"--headless=yes"}, "unknown option '--headless=yes'"},
    };
    for (const auto& c : cases) {
        const auto r = ParseCommandLine(c.args);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.args[0] << " -> " << r.error;
    }
}

}  // namespace
