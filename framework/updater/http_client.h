// One HTTPS GET with a new client per request: the release manifest and the package.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/result.h"

namespace framework::updater {

struct HttpResponse {
  long status = 0;
  // The whole body, grown chunk by chunk in this one buffer.
  std::vector<std::uint8_t> body;
  // Set when the body broke off after the status arrived.
  std::string body_error;
};

// No time-out; redirects followed, at most 10; the usual proxy variables; certificate and
// host-name checks on, trusting the system store or SSL_CERT_FILE / SSL_CERT_DIR. An error
// only when no response arrived.
// `on_chunk` hears of each chunk as it arrives, with the announced length when there is one.
using ChunkCallback = std::function<void(std::size_t chunk, std::optional<std::uint64_t> total)>;
Result<HttpResponse> http_get(std::string_view url, std::string_view accept,
                              std::string_view user_agent, const ChunkCallback& on_chunk = {});

}  // namespace framework::updater
