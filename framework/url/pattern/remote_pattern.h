// The URL patterns that grant commands to remote pages.
#pragma once

#include <string_view>

#include "framework/base/result.h"
#include "framework/url/pattern/url_pattern.h"

namespace framework::url::pattern {

// Parses an absolute constructor string and widens it so that a grant covers a whole site
// section: a query or fragment the string leaves absent or empty becomes "*", and so does a
// path that is absent, empty or exactly "/".
[[nodiscard]] Result<UrlPattern> compile_remote_pattern(std::string_view constructor_string);

}  // namespace framework::url::pattern
