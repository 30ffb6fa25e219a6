// Serving the built-in local content: what the runtime's local-content address answers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/assets/asset_provider.h"

namespace framework::assets {

// Pages carry this where their inline style's nonce goes; each response gets a fresh one.
inline constexpr std::string_view kStyleNoncePlaceholder = "__BRM_STYLE_NONCE__";
// Every path the table does not hold shows this page.
inline constexpr std::string_view kFallbackPath = "/index.html";

struct LocalResponse {
  std::vector<std::uint8_t> body;  // decompressed
  std::string_view mime_type;
  std::string csp;  // the Content-Security-Policy header; empty for anything but a page
};

// Absent when neither `path` nor the fallback page can be served.
std::optional<LocalResponse> serve(const AssetProvider& assets, std::string_view policy,
                                   std::string_view path, std::string_view nonce);
std::optional<LocalResponse> serve(const AssetProvider& assets, std::string_view policy,
                                   std::string_view path);

// 128 random bits, base64: unguessable by the page it is served to.
std::string fresh_nonce();

}  // namespace framework::assets
