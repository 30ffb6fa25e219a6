#include "framework/url/pattern/pattern_string_generation.h"

#include "framework/url/pattern/code_points.h"
#include "framework/url/pattern/escaping.h"

namespace framework::url::pattern {
namespace {

bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}

bool starts_with_name_code_point(std::string_view text) {
  return !text.empty() && is_valid_name_code_point(decode_code_point(text, 0).value, false);
}

}  // namespace

std::string generate_pattern_string(const PartList& parts, const ComponentOptions& options) {
  std::string result;
  for (std::size_t index = 0; index < parts.size(); ++index) {
    const Part& part = parts[index];
    const Part* previous = index > 0 ? &parts[index - 1] : nullptr;
    const Part* next = index + 1 < parts.size() ? &parts[index + 1] : nullptr;
    if (part.type == PartType::fixed_text) {
      if (part.modifier == PartModifier::none) {
        append_escaped_pattern_string(result, part.value);
      } else {
        result += '{';
        append_escaped_pattern_string(result, part.value);
        result += '}';
        result += modifier_text(part.modifier);
      }
      continue;
    }
    const bool custom_name = !is_ascii_digit(part.name[0]);
    bool needs_grouping =
        !part.suffix.empty() || (!part.prefix.empty() && part.prefix != options.prefix);
    if (!needs_grouping && custom_name && part.type == PartType::segment_wildcard &&
        part.modifier == PartModifier::none && next != nullptr && next->prefix.empty() &&
        next->suffix.empty()) {
      // A following name character would otherwise read as part of this name.
      if (next->type == PartType::fixed_text) {
        needs_grouping = starts_with_name_code_point(next->value);
      } else {
        needs_grouping = is_ascii_digit(next->name[0]);
      }
    }
    if (!needs_grouping && part.prefix.empty() && previous != nullptr &&
        previous->type == PartType::fixed_text && !previous->value.empty() &&
        !options.prefix.empty() && previous->value.back() == options.prefix[0]) {
      needs_grouping = true;
    }
    if (needs_grouping) result += "{";
    append_escaped_pattern_string(result, part.prefix);
    if (custom_name) result.append(":").append(part.name);
    if (part.type == PartType::regexp) {
      result.append("(").append(part.value).append(")");
    } else if (part.type == PartType::segment_wildcard && !custom_name) {
      result.append("(").append(segment_wildcard_regexp(options)).append(")");
    } else if (part.type == PartType::full_wildcard) {
      if (!custom_name &&
          (previous == nullptr || previous->type == PartType::fixed_text ||
           previous->modifier != PartModifier::none || needs_grouping || !part.prefix.empty())) {
        result += "*";
      } else {
        result += "(";
        result += kFullWildcardRegexp;
        result += ")";
      }
    }
    if (part.type == PartType::segment_wildcard && custom_name && !part.suffix.empty() &&
        starts_with_name_code_point(part.suffix)) {
      result += "\\";
    }
    append_escaped_pattern_string(result, part.suffix);
    if (needs_grouping) result += "}";
    result += modifier_text(part.modifier);
  }
  return result;
}

}  // namespace framework::url::pattern
