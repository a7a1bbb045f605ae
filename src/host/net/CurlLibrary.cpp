/*
 * Loads libcurl at run time and hands out a table of its functions. The first call to Open looks
 * up the symbols, then runs curl's global initialisation through the table it has just filled. The
 * outcome, good or bad, is kept in one static, so a failed load is logged once and never retried,
 * and later callers get the same error text.
 */
#include "host/net/CurlLibrary.h"

#include "host/core/Log.h"
#include "host/core/SharedLibrary.h"

namespace host::net {

namespace {

// The soname of libcurl's ABI (unchanged since libcurl 7.16).
constexpr const char* kSoname = "libcurl.so.4";

struct Opening {
    CurlLibrary library;
    std::string error;  // empty: opened
};

Opening OpenOnce() {
    Opening o;
    // Never closed: curl keeps global state until the process ends.
    SharedLibrary shared(kSoname);
    CurlLibrary& l = o.library;
    shared.Find("curl_global_init", l.global_init);
    shared.Find("curl_easy_init", l.easy_init);
    shared.Find("curl_easy_cleanup", l.easy_cleanup);
    shared.Find("curl_easy_setopt", l.easy_setopt);
    shared.Find("curl_easy_getinfo", l.easy_getinfo);
    shared.Find("curl_easy_strerror", l.easy_strerror);
    shared.Find("curl_multi_init", l.multi_init);
    shared.Find("curl_multi_cleanup", l.multi_cleanup);
    shared.Find("curl_multi_add_handle", l.multi_add_handle);
    shared.Find("curl_multi_remove_handle", l.multi_remove_handle);
    shared.Find("curl_multi_perform", l.multi_perform);
    shared.Find("curl_multi_info_read", l.multi_info_read);
    shared.Find("curl_multi_strerror", l.multi_strerror);
    shared.Find("curl_slist_append", l.slist_append);
    shared.Find("curl_slist_free_all", l.slist_free_all);
    // Read once, after the last lookup; it must be empty before global_init is called through its
    // pointer.
    o.error = shared.Error();
    if (!o.error.empty())
        return o;
    if (const CURLcode code = l.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK)
        o.error = std::string("libcurl did not start: ") + l.easy_strerror(code);
    return o;
}

const Opening& Once() {
    // A local static is initialised once even when several threads arrive together, so
    // curl_global_init is not run twice.
    static const Opening opening = [] {
        Opening o = OpenOnce();
        if (!o.error.empty())
            log::Error("Web requests cannot be made: {}", o.error);
        return o;
    }();
    return opening;
}

}  // namespace

const CurlLibrary* CurlLibrary::Open(std::string* why) {
    const Opening& o = Once();
    if (!o.error.empty()) {
        if (why)
            *why = o.error;
        return nullptr;
    }
    // Points into the static, so callers may keep it and must not delete it.
    return &o.library;
}

}  // namespace host::net
