// A content-security-policy hash source of a page's inline script or style.
#pragma once

#include <cstdint>
#include <string_view>

namespace framework::assets {

enum class CspHashKind : std::uint8_t { script, style };

struct CspHash {
  CspHashKind kind;
  std::string_view source;  // e.g. 'sha256-…', quotes included

  friend bool operator==(const CspHash&, const CspHash&) = default;
};

}  // namespace framework::assets
