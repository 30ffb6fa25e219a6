#include <string_view>

#include "framework/url/canonicalize.h"

namespace framework::url {
namespace {

struct SpecialScheme {
  std::string_view scheme;
  int port;
};

// https://url.spec.whatwg.org/#special-scheme
constexpr SpecialScheme kSpecialSchemes[] = {
    {"ftp", 21}, {"file", -1}, {"http", 80}, {"https", 443}, {"ws", 80}, {"wss", 443},
};

const SpecialScheme* find_special(std::string_view scheme) {
  for (const auto& special : kSpecialSchemes) {
    if (special.scheme == scheme) return &special;
  }
  return nullptr;
}

}  // namespace

bool is_special_scheme(std::string_view scheme) {
  return find_special(scheme) != nullptr;
}

int default_port(std::string_view scheme) {
  const SpecialScheme* special = find_special(scheme);
  return special == nullptr ? -1 : special->port;
}

}  // namespace framework::url
