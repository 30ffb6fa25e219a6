// The two escapes of the pattern algorithms: for regular expression text and for pattern text.
#pragma once

#include <string>
#include <string_view>

namespace framework::url::pattern {

// URL Pattern Standard, "escape-a-regexp-string"
std::string escape_regexp_string(std::string_view input);
// URL Pattern Standard, "escape-a-pattern-string"
std::string escape_pattern_string(std::string_view input);
// The same, appended to `out`.
void append_escaped_pattern_string(std::string& out, std::string_view input);

}  // namespace framework::url::pattern
