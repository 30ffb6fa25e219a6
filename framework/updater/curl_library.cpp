/*
 * Loads libcurl's functions once per process into a static table, then runs its global
 * initialisation. A missing symbol or a failed initialisation becomes a stored error, which
 * table_or_error hands back to each caller of curl_library.
 */
#include "framework/updater/curl_library.h"

#include "framework/base/shared_library.h"

namespace framework::updater {
namespace {

// The library's soname: its ABI has kept this number since 2006.
constexpr const char* kCurlSoname = "libcurl.so.4";

base::FunctionTable<CurlLibrary> open_curl() {
  auto loaded = base::load_functions<CurlLibrary>(
      kCurlSoname, [](const base::SharedLibrary& l, CurlLibrary& c) {
        // The && chain stops at the first symbol that is not found.
        return l.find("curl_global_init", c.global_init) && l.find("curl_easy_init", c.easy_init) &&
               l.find("curl_easy_setopt", c.easy_setopt) &&
               l.find("curl_easy_perform", c.easy_perform) &&
               l.find("curl_easy_getinfo", c.easy_getinfo) &&
               l.find("curl_easy_cleanup", c.easy_cleanup) &&
               l.find("curl_easy_strerror", c.easy_strerror) &&
               l.find("curl_slist_append", c.slist_append) &&
               l.find("curl_slist_free_all", c.slist_free_all);
      });
  // This runs only when every function was found, because global_init may be unset otherwise.
  if (loaded.error.empty() && loaded.table.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    loaded.error = "curl_global_init failed";
  }
  return loaded;
}

}  // namespace

Result<const CurlLibrary*> curl_library() {
  static const base::FunctionTable<CurlLibrary> loaded = open_curl();
  return base::table_or_error(loaded);
}

}  // namespace framework::updater
