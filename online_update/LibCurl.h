#pragma once

#include "online_update/manifest/SharedLibrary.h"

#include <curl/curl.h>

// The libcurl functions the downloader calls, loaded when the first
// download starts. Members are named after the functions without their
// curl_ prefix.
class LibCurl final {
public:
    static constexpr const char* Soname = "libcurl.so.4";

    // Loads the library on first use; throws std::runtime_error when it or
    // one of its functions is missing (and tries again on the next call).
    static const LibCurl& get();

    explicit LibCurl(const char* soname);

private:
    SharedLibrary library_;

public:
    const decltype(&::curl_global_init) global_init;
    const decltype(&::curl_easy_init) easy_init;
    const decltype(&::curl_easy_cleanup) easy_cleanup;
    const decltype(&::curl_easy_reset) easy_reset;
    const decltype(&::curl_easy_setopt) easy_setopt;
    const decltype(&::curl_easy_strerror) easy_strerror;
    const decltype(&::curl_multi_init) multi_init;
    const decltype(&::curl_multi_cleanup) multi_cleanup;
    const decltype(&::curl_multi_add_handle) multi_add_handle;
    const decltype(&::curl_multi_remove_handle) multi_remove_handle;
    const decltype(&::curl_multi_perform) multi_perform;
    const decltype(&::curl_multi_poll) multi_poll;
    const decltype(&::curl_multi_info_read) multi_info_read;
};
