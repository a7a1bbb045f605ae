#pragma once

#include <string>
#include <string_view>

namespace host::net {

// A URL as it may go into a log line: without user name and password, query
// and fragment (they carry tokens), and with spaces, control bytes and
// non-ASCII bytes written as %XX so that it stays one harmless line.
std::string UrlForLog(std::string_view url);

// The scheme in lower case ("https" of "HTTPS://a.b"); empty when the URL
// does not start with one.
std::string SchemeOf(std::string_view url);

// The host name in lower case ("a.b" of "https://user@A.B:8080/x"); empty
// when the URL has no "//" authority.
std::string HostOf(std::string_view url);

}  // namespace host::net
