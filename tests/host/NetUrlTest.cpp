#include <gtest/gtest.h>

#include <string>

#include "host/net/Url.h"

namespace {

using host::net::HostOf;
using host::net::SchemeOf;
using host::net::UrlForLog;

TEST(NetUrlForLog, DropsSecretsAndEscapesLineBreaks) {
    struct Case {
        std::string url;
        std::string logged;
    };
    const Case kCases[] = {
        {"https://cdn.example.com/a/pic.png", "https://cdn.example.com/a/pic.png"},
        {"https://cdn.example.com/a.png?token=SECRET", "https://cdn.example.com/a.png"},
        {"https://cdn.example.com/a.png#frag?x", "https://cdn.example.com/a.png"},
        {"https://user:pass@cdn.example.com:8443/a", "https://cdn.example.com:8443/a"},
        {"https://cdn.example.com?token=SECRET", "https://cdn.example.com"},
        {"https://cdn.example.com/a\r\nERROR forged line",
         "https://cdn.example.com/a%0D%0AERROR%20forged%20line"},
        {std::string("http://h/a\0b", 12), "http://h/a%00b"},
        {"mailto:help@parklane.game?subject=Hi", "mailto:help@parklane.game"},
        {"no scheme?q=1", "no%20scheme"},
        {"", ""},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(UrlForLog(c.url), c.logged) << c.url;
}

TEST(NetUrlParts, SchemeAndHost) {
    EXPECT_EQ(SchemeOf("HTTPS://A.b/x"), "https");
    EXPECT_EQ(SchemeOf("mailto:x@y"), "mailto");
    EXPECT_EQ(SchemeOf("/relative/path"), "");
    EXPECT_EQ(SchemeOf("1http://x"), "");
    EXPECT_EQ(HostOf("https://user@CDN.Example.com:8080/x?y"), "cdn.example.com");
    EXPECT_EQ(HostOf("http://[::1]:8080/x"), "[::1]");
    EXPECT_EQ(HostOf("http://127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(HostOf("mailto:x@y"), "");
}

}  // namespace
