#include "host/net/CurlLibrary.h"

#include <dlfcn.h>

#include "host/core/Log.h"

namespace host::net {

namespace {

// The soname of libcurl's ABI (unchanged since libcurl 7.16).
constexpr const char* kSoname = "libcurl.so.4";

struct Opening {
    CurlLibrary library;
    std::string error;  // empty: opened
};

template <class Function>
void Find(void* handle, const char* name, Function& out, std::string& error) {
    out = reinterpret_cast<Function>(dlsym(handle, name));
    if (!out && error.empty())
        error = std::string(kSoname) + " has no " + name;
}

Opening OpenOnce() {
    Opening o;
    // Never closed: curl keeps global state until the process ends.
    void* handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        o.error = why ? why : std::string("cannot open ") + kSoname;
        return o;
    }
    CurlLibrary& l = o.library;
    Find(handle, "curl_global_init", l.global_init, o.error);
    Find(handle, "curl_easy_init", l.easy_init, o.error);
    Find(handle, "curl_easy_cleanup", l.easy_cleanup, o.error);
    Find(handle, "curl_easy_setopt", l.easy_setopt, o.error);
    Find(handle, "curl_easy_getinfo", l.easy_getinfo, o.error);
    Find(handle, "curl_easy_strerror", l.easy_strerror, o.error);
    Find(handle, "curl_multi_init", l.multi_init, o.error);
    Find(handle, "curl_multi_cleanup", l.multi_cleanup, o.error);
    Find(handle, "curl_multi_add_handle", l.multi_add_handle, o.error);
    Find(handle, "curl_multi_remove_handle", l.multi_remove_handle, o.error);
    Find(handle, "curl_multi_perform", l.multi_perform, o.error);
    Find(handle, "curl_multi_info_read", l.multi_info_read, o.error);
    Find(handle, "curl_multi_strerror", l.multi_strerror, o.error);
    Find(handle, "curl_slist_append", l.slist_append, o.error);
    Find(handle, "curl_slist_free_all", l.slist_free_all, o.error);
    if (!o.error.empty())
        return o;
    if (const CURLcode code = l.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK)
        o.error = std::string("libcurl did not start: ") + l.easy_strerror(code);
    return o;
}

const Opening& Once() {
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
    return &o.library;
}

}  // namespace host::net
