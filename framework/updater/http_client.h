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

// Far above any real manifest or package, so a hostile server cannot make the program hold
// more than this (running out of memory would end the whole program, not just the update).
inline constexpr std::uint64_t kManifestBodyLimit = std::uint64_t{4} << 20;
inline constexpr std::uint64_t kPackageBodyLimit = std::uint64_t{1} << 30;
// A transfer slower than this many bytes a second for this long has stalled: a slow large
// download still completes, a server that stops sending does not hold the check for ever.
inline constexpr long kStallBytesPerSecond = 1;
inline constexpr long kStallSeconds = 60;

// No time-out beyond the stall rule; redirects followed, at most 10, from https to https only;
// the usual proxy variables; certificate and host-name checks on, trusting the system store or
// SSL_CERT_FILE / SSL_CERT_DIR. A body over `body_limit` bytes is refused before it is held,
// whether announced or not. An error only when no final response arrived (a failed redirect
// counts as none).
// `on_chunk` hears of each chunk as it arrives, with the announced length when there is one.
using ChunkCallback = std::function<void(std::size_t chunk, std::optional<std::uint64_t> total)>;
Result<HttpResponse> http_get(std::string_view url, std::string_view accept,
                              std::string_view user_agent, std::uint64_t body_limit,
                              const ChunkCallback& on_chunk = {});

}  // namespace framework::updater
