// The messages of the framework's typed readers, which turn JSON values into typed values:
// "missing field `active`", "invalid type: integer `1`, expected a boolean", ...
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "framework/json/value.h"

namespace framework::json {

// How a message names a value it did not expect: "null", "boolean `true`", "integer `5`",
// "floating point `1.5`", "string \"x\"", "sequence", "map".
std::string describe(const Value& value);

std::string missing_field(std::string_view field);
std::string duplicate_field(std::string_view field);
std::string invalid_length(std::size_t length, std::string_view expected);
std::string invalid_type(const Value& found, std::string_view expected);

}  // namespace framework::json
