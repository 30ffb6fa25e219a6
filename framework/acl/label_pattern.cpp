#include "framework/acl/label_pattern.h"

namespace framework::acl {

Result<LabelPattern> LabelPattern::parse(std::string_view text) {
  auto glob = url::Glob::compile(text);
  if (!glob) {
    return make_error("invalid glob pattern \"" + std::string(text) + "\": " + glob.error());
  }
  return LabelPattern(std::move(*glob));
}

}  // namespace framework::acl
