#include "framework/acl/label_pattern.h"

namespace framework::acl {

Result<LabelPattern> LabelPattern::parse(std::string_view text) {
  return LabelPattern(std::string(text));
}

}  // namespace framework::acl
