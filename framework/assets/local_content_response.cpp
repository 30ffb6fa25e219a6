#include "framework/assets/local_content_response.h"

#include <array>
#include <stdexcept>

#include "framework/assets/content_security_policy.h"
#include "framework/assets/mime_type.h"
#include "framework/sodium/sodium_library.h"

namespace framework::assets {
namespace {

void replace_all(std::vector<std::uint8_t>& bytes, std::string_view from, std::string_view to) {
  std::string text(bytes.begin(), bytes.end());
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
  bytes.assign(text.begin(), text.end());
}

std::string policy_for_page(std::string_view policy, const std::vector<CspHash>& hashes,
                            std::string_view nonce) {
  std::vector<std::string_view> scripts, styles;
  for (const CspHash& h : hashes)
    (h.kind == CspHashKind::script ? scripts : styles).push_back(h.source);
  const std::string nonce_source = "'nonce-" + std::string(nonce) + "'";
  styles.push_back(nonce_source);
  std::string out(policy);
  if (!scripts.empty()) out = add_sources(out, "script-src", scripts);
  return add_sources(out, "style-src", styles);
}

}  // namespace

std::optional<LocalResponse> serve(const AssetProvider& assets, std::string_view policy,
                                   std::string_view path, std::string_view nonce) {
  std::string_view served_path = path;
  std::optional<std::vector<std::uint8_t>> body = assets.get(path);
  if (!body) {
    served_path = kFallbackPath;
    body = assets.get(kFallbackPath);
    if (!body) return std::nullopt;
  }
  LocalResponse response{std::move(*body), mime_type_for_path(served_path), {}};
  if (response.mime_type == "text/html") {
    replace_all(response.body, kStyleNoncePlaceholder, nonce);
    response.csp = policy_for_page(policy, assets.csp_hashes(served_path), nonce);
  }
  return response;
}

std::optional<LocalResponse> serve(const AssetProvider& assets, std::string_view policy,
                                   std::string_view path) {
  return serve(assets, policy, path, fresh_nonce());
}

std::string fresh_nonce() {
  auto library = sodium::sodium_library();
  if (!library) throw std::runtime_error(library.error());
  const sodium::SodiumLibrary& sodium = **library;
  std::array<unsigned char, 16> random{};
  sodium.random_bytes(random.data(), random.size());
  std::array<char, sodium_base64_ENCODED_LEN(16, sodium_base64_VARIANT_ORIGINAL)> text{};
  sodium.bin2base64(text.data(), text.size(), random.data(), random.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  return std::string(text.data());
}

}  // namespace framework::assets
