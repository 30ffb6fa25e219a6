// URL Pattern Standard, "generate-a-pattern-string"
#pragma once

#include <string>

#include "framework/url/pattern/part.h"

namespace framework::url::pattern {

std::string generate_pattern_string(const PartList& parts, const ComponentOptions& options);

}  // namespace framework::url::pattern
