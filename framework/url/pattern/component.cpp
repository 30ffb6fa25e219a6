#include "framework/url/pattern/component.h"

#include "framework/url/pattern/pattern_string_generation.h"
#include "framework/url/pattern/regexp_generation.h"

namespace framework::url::pattern {

Result<Component> Component::compile(std::string_view input, EncodingCallback encode,
                                     const ComponentOptions& options) {
  Result<PartList> parts = parse_pattern_string(input, options, encode);
  if (!parts) return std::move(parts).take_error();
  GeneratedRegexp generated = generate_regexp(*parts, options);
  Result<Regexp> regexp = Regexp::compile(generated.source, options.ignore_case);
  if (!regexp) return std::move(regexp).take_error();

  Component component;
  component.pattern_string_ = generate_pattern_string(*parts, options);
  component.regexp_ = std::move(regexp.value());
  component.group_names_ = std::move(generated.names);
  for (const Part& part : *parts) {
    if (part.type == PartType::regexp) component.has_regexp_groups_ = true;
  }
  const PartList& list = *parts;
  if (list.size() == 1 && list[0].type == PartType::full_wildcard && list[0].prefix.empty() &&
      list[0].suffix.empty() && list[0].modifier == PartModifier::none) {
    component.shape_ = Shape::any;
  } else if (!options.ignore_case &&
             (list.empty() || (list.size() == 1 && list[0].type == PartType::fixed_text &&
                               list[0].modifier == PartModifier::none))) {
    component.shape_ = Shape::exact;
    if (!list.empty()) component.exact_text_ = list[0].value;
  }
  return component;
}

bool Component::matches(std::string_view input) const {
  switch (shape_) {
    case Shape::any:
      return true;
    case Shape::exact:
      return input == exact_text_;
    case Shape::expression:
      break;
  }
  return regexp_.matches(input);
}

bool Component::exec(std::string_view input, GroupList& groups) const {
  switch (shape_) {
    case Shape::any:
      groups.emplace_back(group_names_[0], std::string(input));
      return true;
    case Shape::exact:
      return input == exact_text_;
    case Shape::expression:
      break;
  }
  std::vector<std::optional<std::string_view>> values;
  if (!regexp_.exec(input, values)) return false;
  // A named group inside a custom expression adds captures beyond the name list; skip those.
  for (std::size_t i = 0; i < values.size() && i < group_names_.size(); ++i) {
    if (values[i]) {
      groups.emplace_back(group_names_[i], std::string(*values[i]));
    } else {
      groups.emplace_back(group_names_[i], std::nullopt);
    }
  }
  return true;
}

}  // namespace framework::url::pattern
