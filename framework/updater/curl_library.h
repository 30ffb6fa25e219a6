// libcurl, opened with the first request rather than at program start: a launch that only hands
// its arguments over, and most launches before their update check, never need its libraries.
#pragma once

#include <curl/curl.h>

#include "framework/base/result.h"

namespace framework::updater {

struct CurlLibrary {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

// Opened and globally initialised once, from whichever thread asks first.
Result<const CurlLibrary*> curl_library();

}  // namespace framework::updater
