#pragma once

#include <curl/curl.h>

#include <string>

namespace host::net {

// libcurl, opened the first time a request needs it. libcurl stands on some
// two dozen libraries of its own (TLS, Kerberos, LDAP, SSH ...); linked with
// the game they were all loaded and relocated at every start, also by runs
// that send nothing, such as a short headless run.
struct CurlLibrary {
    // Opens the library and runs its global initialisation, once; null when
    // it cannot be opened, with the reason in `why`.
    static const CurlLibrary* Open(std::string* why = nullptr);

    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_strerror) multi_strerror = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

}  // namespace host::net
