// URL Pattern Standard, "constructor-string-parsing"
#pragma once

#include <string_view>

#include "framework/base/result.h"
#include "framework/url/pattern/pattern_init.h"

namespace framework::url::pattern {

// Splits a constructor string such as "https://*.example.com/*" into its component patterns.
// A component the string does not reach stays absent.
[[nodiscard]] Result<PatternInit> parse_constructor_string(std::string_view input);

}  // namespace framework::url::pattern
