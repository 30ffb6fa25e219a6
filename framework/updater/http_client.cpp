#include "framework/updater/http_client.h"

#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "framework/updater/curl_library.h"

namespace framework::updater {
namespace {

constexpr curl_off_t kLargestReservation = curl_off_t{1} << 30;

struct Download {
  const CurlLibrary* api = nullptr;
  CURL* curl = nullptr;
  std::vector<std::uint8_t>* body = nullptr;
  std::uint64_t limit = 0;
  bool reserved = false;
  bool over_limit = false;
  std::optional<std::uint64_t> total;
  const ChunkCallback* on_chunk = nullptr;
};

// Returning less than the chunk ends the transfer with a write error.
std::size_t append_chunk(char* data, std::size_t size, std::size_t count, void* user) {
  auto* download = static_cast<Download*>(user);
  const std::size_t n = size * count;
  if (!download->reserved) {
    // One buffer for the whole body: sized once from the announced length where there is one,
    // so growing it does not hold two copies of a large package.
    download->reserved = true;
    curl_off_t length = -1;
    if (download->api->easy_getinfo(download->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) ==
            CURLE_OK &&
        length >= 0) {
      download->total = static_cast<std::uint64_t>(length);
      if (*download->total > download->limit) {
        download->over_limit = true;
        return 0;
      }
      if (length <= kLargestReservation) download->body->reserve(static_cast<std::size_t>(length));
    }
  }
  if (n > download->limit - download->body->size()) {
    download->over_limit = true;
    return 0;
  }
  download->body->insert(download->body->end(), reinterpret_cast<std::uint8_t*>(data),
                         reinterpret_cast<std::uint8_t*>(data) + n);
  if (*download->on_chunk) (*download->on_chunk)(n, download->total);
  return n;
}

struct CurlDeleter {
  const CurlLibrary* api;
  void operator()(CURL* c) const { api->easy_cleanup(c); }
};
struct HeaderListDeleter {
  const CurlLibrary* api;
  void operator()(curl_slist* l) const { api->slist_free_all(l); }
};

std::string error_text(const CurlLibrary& api, CURLcode code, const char* detail) {
  std::string text = api.easy_strerror(code);
  if (detail[0] != '\0') text.append(": ").append(detail);
  return text;
}

// The text of a body refused for its size.
std::string body_limit_text(std::uint64_t body_limit) {
  return "the response body is larger than the limit of " + std::to_string(body_limit) + " bytes";
}

}  // namespace

Result<HttpResponse> http_get(std::string_view url, std::string_view accept,
                              std::string_view user_agent, std::uint64_t body_limit,
                              const ChunkCallback& on_chunk) {
  Result<const CurlLibrary*> library = curl_library();
  if (!library) return make_error("error building the HTTP client: " + library.error());
  const CurlLibrary& api = **library;

  std::unique_ptr<CURL, CurlDeleter> curl(api.easy_init(), CurlDeleter{&api});
  if (!curl) return make_error("error building the HTTP client");
  HttpResponse response;
  Download download{&api,  curl.get(), &response.body, body_limit,
                    false, false,      std::nullopt,   &on_chunk};
  char detail[CURL_ERROR_SIZE] = {};
  const std::string address(url);
  const std::string agent(user_agent);
  std::unique_ptr<curl_slist, HeaderListDeleter> headers(
      api.slist_append(nullptr, ("Accept: " + std::string(accept)).c_str()),
      HeaderListDeleter{&api});

  CURL* c = curl.get();
  api.easy_setopt(c, CURLOPT_URL, address.c_str());
  api.easy_setopt(c, CURLOPT_HTTPGET, 1L);
  api.easy_setopt(c, CURLOPT_USERAGENT, agent.c_str());
  api.easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  api.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  api.easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  api.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect never leaves https: a plain leg would let anyone on it serve an older package.
  const bool secure = address.rfind("https:", 0) == 0;
  api.easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  api.easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, kStallBytesPerSecond);
  api.easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  api.easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  api.easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  // The library's built-in bundle path would win over OpenSSL's own variables; honour them.
  if (const char* file = std::getenv("SSL_CERT_FILE"); file && *file)
    api.easy_setopt(c, CURLOPT_CAINFO, file);
  if (const char* dir = std::getenv("SSL_CERT_DIR"); dir && *dir)
    api.easy_setopt(c, CURLOPT_CAPATH, dir);
  api.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // a worker thread: no SIGALRM for name look-ups
  api.easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
  api.easy_setopt(c, CURLOPT_WRITEFUNCTION, &append_chunk);
  api.easy_setopt(c, CURLOPT_WRITEDATA, &download);

  const CURLcode done = api.easy_perform(c);
  long status = 0;
  api.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (done != CURLE_OK) {
    std::string text =
        download.over_limit ? body_limit_text(body_limit) : error_text(api, done, detail);
    // The status of a redirect that could not be followed is no final response.
    if (status == 0 || (status >= 300 && status <= 399))
      return make_error("error sending request for url (" + address + "): " + text);
    response.body_error = "error decoding response body: " + text;
    // A partial body is never used; do not keep it.
    std::vector<std::uint8_t>().swap(response.body);
  }
  response.status = status;
  return response;
}

}  // namespace framework::updater
