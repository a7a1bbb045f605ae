/*
 * Splits URLs by plain text search, without decoding or full validation. SchemeLength finds where
 * the scheme ends, and the three public functions build on it to give the scheme, the host or a
 * form fit for logging. Nothing here reports an error: a part that is not found comes back empty.
 */
#include "host/net/Url.h"

#include <cctype>

namespace host::net {

namespace {

bool IsSchemeChar(char c, bool first) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first)
        return letter;
    return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Length of "scheme:" at the start of the URL, 0 when there is none.
size_t SchemeLength(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return 0;
    // A colon further along is not taken for a scheme: in "/a:b" the slash fails the test and the
    // result is 0.
    for (size_t i = 0; i < colon; ++i) {
        if (!IsSchemeChar(url[i], i == 0))
            return 0;
    }
    return colon + 1;
}

}  // namespace

std::string SchemeOf(std::string_view url) {
    const size_t length = SchemeLength(url);
    return length == 0 ? std::string() : Lower(url.substr(0, length - 1));
}

std::string HostOf(std::string_view url) {
    std::string_view rest = url.substr(SchemeLength(url));
    if (rest.substr(0, 2) != "//")
        return {};
    rest.remove_prefix(2);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const size_t at = rest.rfind('@'); at != std::string_view::npos)
        rest.remove_prefix(at + 1);
    if (!rest.empty() && rest.front() == '[') {  // [::1]:8080
        const size_t close = rest.find(']');
        // The brackets stay in the result, and a missing ']' keeps the whole rest.
        return Lower(rest.substr(0, close == std::string_view::npos ? rest.size() : close + 1));
    }
    return Lower(rest.substr(0, rest.find(':')));
}

std::string UrlForLog(std::string_view url) {
    const size_t schemeLength = SchemeLength(url);
    std::string_view rest = url.substr(schemeLength);
    std::string kept(url.substr(0, schemeLength));
    if (rest.substr(0, 2) == "//") {
        const size_t authorityEnd = rest.find_first_of("/?#", 2);
        // Without a path, authorityEnd is npos; the count is then still huge and substr stops at
        // the end.
        std::string_view authority = rest.substr(2, authorityEnd - 2);
        if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
            authority.remove_prefix(at + 1);
        kept += "//";
        kept += authority;
        rest =
            authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
    }
    kept += rest.substr(0, rest.find_first_of("?#"));

    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(kept.size());
    for (const char c : kept) {
        const auto byte = static_cast<unsigned char>(c);
        // A line feed (0x0A) becomes "%0A". An existing '%' is copied as it is, so the result
        // cannot be decoded back exactly.
        if (byte <= 0x20 || byte >= 0x7F) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace host::net
