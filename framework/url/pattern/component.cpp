#include "framework/url/pattern/component.h"

#include "framework/url/pattern/pattern_string_generation.h"
#include "framework/url/pattern/regexp_generation.h"

namespace framework::url::pattern {

Result<Component> Component::compile(std::string_view input, EncodingCallback encode,
                                     const ComponentOptions& options) {
  Result<PartList> parts = parse_pattern_string(input, options, encode);
  if (!parts) return std::move(parts).take_error();
  Component component;
  component.pattern_string_ = generate_pattern_string(*parts, options);
  for (const Part& part : *parts) {
    if (part.type == PartType::regexp) component.has_regexp_groups_ = true;
  }
  if (!options.ignore_case) component.recognise_shape(*parts);
  // A short-cut shape answers matches and exec alone, and its expression (escaped text
  // around ".*") always compiles, so it is never built.
  if (component.shape_ != Shape::expression) return component;
  GeneratedRegexp generated = generate_regexp(*parts, options);
  Result<Regexp> regexp = Regexp::compile(generated.source, options.ignore_case);
  if (!regexp) return std::move(regexp).take_error();
  component.regexp_ = std::move(regexp.value());
  component.group_names_ = std::move(generated.names);
  return component;
}

void Component::recognise_shape(const PartList& parts) {
  const Part* wildcard = nullptr;
  std::string head;
  std::string tail;
  for (const Part& part : parts) {
    if (part.modifier != PartModifier::none) return;
    if (part.type == PartType::fixed_text) {
      (wildcard ? tail : head) += part.value;
    } else if (part.type == PartType::full_wildcard && !wildcard) {
      wildcard = &part;
      head += part.prefix;
      tail = part.suffix;
    } else {
      return;
    }
  }
  shape_ = wildcard ? Shape::affix : Shape::exact;
  head_ = std::move(head);
  tail_ = std::move(tail);
  if (wildcard) wildcard_name_ = wildcard->name;
}

bool Component::matches(std::string_view input) const {
  switch (shape_) {
    case Shape::exact:
      return input == head_;
    case Shape::affix:
      return input.size() >= head_.size() + tail_.size() && input.starts_with(head_) &&
             input.ends_with(tail_);
    case Shape::expression:
      break;
  }
  return regexp_.matches(input);
}

bool Component::matches_special_scheme() const {
  for (std::string_view scheme : {"ftp", "file", "http", "https", "ws", "wss"}) {
    if (matches(scheme)) return true;
  }
  return false;
}

bool Component::exec(std::string_view input, GroupList& groups) const {
  switch (shape_) {
    case Shape::exact:
      return input == head_;
    case Shape::affix:
      if (!matches(input)) return false;
      groups.emplace_back(
          wildcard_name_,
          std::string(input.substr(head_.size(), input.size() - head_.size() - tail_.size())));
      return true;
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
