#include "framework/url/scheme.h"

namespace framework::url {
namespace {

struct SpecialScheme {
  std::string_view scheme;
  int port;
};

// URL Standard, "special-scheme"
constexpr SpecialScheme kSpecialSchemes[] = {
    {"ftp", 21}, {"file", -1}, {"http", 80}, {"https", 443}, {"ws", 80}, {"wss", 443},
};

// Called for every parse, so the length picks the one or two candidates to compare.
const SpecialScheme* find_special(std::string_view scheme) {
  const SpecialScheme* candidate = nullptr;
  switch (scheme.size()) {
    case 2:
      candidate = &kSpecialSchemes[4];
      break;
    case 3:
      candidate = scheme[0] == 'f' ? &kSpecialSchemes[0] : &kSpecialSchemes[5];
      break;
    case 4:
      candidate = scheme[0] == 'f' ? &kSpecialSchemes[1] : &kSpecialSchemes[2];
      break;
    case 5:
      candidate = &kSpecialSchemes[3];
      break;
    default:
      return nullptr;
  }
  return candidate->scheme == scheme ? candidate : nullptr;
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
