// Parsing a pattern string into parts: URL Pattern Standard, "parsing"
#pragma once

#include <string>
#include <string_view>

#include "framework/base/result.h"
#include "framework/url/pattern/part.h"

namespace framework::url::pattern {

// Validates and encodes a piece of fixed text of one component.
using EncodingCallback = Result<std::string> (*)(std::string_view);

[[nodiscard]] Result<PartList> parse_pattern_string(std::string_view input,
                                                    const ComponentOptions& options,
                                                    EncodingCallback encode);

}  // namespace framework::url::pattern
