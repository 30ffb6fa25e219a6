#include "framework/acl/label_pattern.h"

namespace framework::acl {

// Labels are matched literally; a pattern with glob syntax is refused rather than matched
// literally, so a wildcard can never silently admit nothing or the wrong window.
Result<LabelPattern> LabelPattern::parse(std::string_view text) {
  if (text.find_first_of("*?[]{}\\!") != std::string_view::npos)
    return make_error("unsupported glob syntax in label pattern \"" + std::string(text) + "\"");
  return LabelPattern(std::string(text));
}

}  // namespace framework::acl
