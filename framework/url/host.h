// The host parser and serialiser: URL Standard, "host-parsing"
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/url/url.h"

namespace framework::url {

// Parses `input` and appends the serialised host to `out`. On failure gives the error and
// leaves `out` with unspecified trailing bytes (the caller discards the whole parse).
[[nodiscard]] std::optional<ParseError> parse_host(std::string_view input, bool is_opaque,
                                                   std::string& out);

// URL Standard, "ends-in-a-number-checker"
bool ends_in_a_number(std::string_view domain);

}  // namespace framework::url
