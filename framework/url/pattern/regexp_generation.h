// URL Pattern Standard, "generate-a-regular-expression-and-name-list"
#pragma once

#include <string>
#include <vector>

#include "framework/url/pattern/part.h"

namespace framework::url::pattern {

struct GeneratedRegexp {
  std::string source;  // ECMAScript syntax
  std::vector<std::string> names;
};

GeneratedRegexp generate_regexp(const PartList& parts, const ComponentOptions& options);

}  // namespace framework::url::pattern
