#include "framework/url/pattern/regexp_generation.h"

#include "framework/url/pattern/escaping.h"

namespace framework::url::pattern {

GeneratedRegexp generate_regexp(const PartList& parts, const ComponentOptions& options) {
  GeneratedRegexp out;
  std::string& result = out.source;
  result = "^";
  for (const Part& part : parts) {
    const std::string_view modifier = modifier_text(part.modifier);
    if (part.type == PartType::fixed_text) {
      if (part.modifier == PartModifier::none) {
        result += escape_regexp_string(part.value);
      } else {
        result += "(?:" + escape_regexp_string(part.value) + ")";
        result += modifier;
      }
      continue;
    }
    out.names.push_back(part.name);
    std::string value = part.value;
    if (part.type == PartType::segment_wildcard) {
      value = segment_wildcard_regexp(options);
    } else if (part.type == PartType::full_wildcard) {
      value = kFullWildcardRegexp;
    }
    const bool repeats =
        part.modifier == PartModifier::zero_or_more || part.modifier == PartModifier::one_or_more;
    if (part.prefix.empty() && part.suffix.empty()) {
      if (!repeats) {
        result += "(" + value + ")";
        result += modifier;
      } else {
        result += "((?:" + value + ")";
        result += modifier;
        result += ")";
      }
      continue;
    }
    const std::string prefix = escape_regexp_string(part.prefix);
    const std::string suffix = escape_regexp_string(part.suffix);
    if (!repeats) {
      result += "(?:" + prefix + "(" + value + ")" + suffix + ")";
      result += modifier;
      continue;
    }
    // The first repetition goes without the prefix and the last without the suffix.
    result += "(?:" + prefix + "((?:" + value + ")(?:" + suffix + prefix + "(?:" + value + "))*)" +
              suffix + ")";
    if (part.modifier == PartModifier::zero_or_more) result += "?";
  }
  result += "$";
  return out;
}

}  // namespace framework::url::pattern
