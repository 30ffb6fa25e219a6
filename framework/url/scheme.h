// Facts about schemes that the URL parser and its users share.
#pragma once

#include <string_view>

namespace framework::url {

// URL Standard, "special-scheme"
bool is_special_scheme(std::string_view scheme);
// The default port of a special scheme, or -1.
int default_port(std::string_view scheme);

}  // namespace framework::url
