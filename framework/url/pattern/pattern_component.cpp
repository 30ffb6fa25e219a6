#include "framework/url/pattern/pattern_component.h"

#include "framework/url/pattern/pattern_string_generation.h"
#include "framework/url/pattern/regexp_generation.h"

namespace framework::url::pattern {

Result<Component> Component::compile(std::string_view input, EncodingCallback encode,
                                     const ComponentOptions& options) {
  // Most components of most patterns are "*" or empty. Neither holds text to encode, nor
  // depends on the options but case, so each compiles to one result, built once.
  if (!options.ignore_case && (input.empty() || input == "*")) {
    const EncodingCallback keep = [](std::string_view text) -> Result<std::string> {
      return std::string(text);
    };
    static const Component empty = build("", keep, kDefaultOptions).value();
    static const Component any = build("*", keep, kDefaultOptions).value();
    return input.empty() ? empty : any;
  }
  return build(input, encode, options);
}

Result<Component> Component::build(std::string_view input, EncodingCallback encode,
                                   const ComponentOptions& options) {
  Result<PartList> parts = parse_pattern_string(input, options, encode);
  if (!parts) return std::move(parts).take_error();
  Component component;
  component.text_ = generate_pattern_string(*parts, options);
  component.pattern_end_ = static_cast<std::uint32_t>(component.text_.size());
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
  component.expression_ = std::make_shared<const Expression>(
      Expression{std::move(regexp.value()), std::move(generated.names)});
  return component;
}

void Component::recognise_shape(const PartList& parts) {
  const Part* wildcard = nullptr;
  std::size_t length = 0;
  for (const Part& part : parts) {
    if (part.modifier != PartModifier::none) return;
    if (part.type == PartType::fixed_text) {
      length += part.value.size();
    } else if (part.type == PartType::full_wildcard && !wildcard) {
      wildcard = &part;
      length += part.prefix.size() + part.suffix.size() + part.name.size();
    } else {
      return;
    }
  }
  shape_ = wildcard ? Shape::affix : Shape::exact;
  // The parser joins neighbouring text, and text without escapes is the pattern string itself.
  if (!wildcard && (parts.empty() || (parts.size() == 1 && parts[0].value == pattern_string()))) {
    head_ = {0, pattern_end_};
    return;
  }
  text_.reserve(text_.size() + length);
  const auto end = [this] { return static_cast<std::uint32_t>(text_.size()); };
  head_.begin = end();
  std::size_t i = 0;
  for (; i < parts.size() && &parts[i] != wildcard; ++i) text_ += parts[i].value;
  if (wildcard) text_ += wildcard->prefix;
  head_.end = end();
  if (!wildcard) return;
  tail_.begin = end();
  text_ += wildcard->suffix;
  for (++i; i < parts.size(); ++i) text_ += parts[i].value;
  tail_.end = end();
  wildcard_.begin = end();
  text_ += wildcard->name;
  wildcard_.end = end();
}

bool Component::matches(std::string_view input) const {
  switch (shape_) {
    case Shape::exact:
      return input == piece(head_);
    case Shape::affix: {
      const std::string_view head = piece(head_);
      const std::string_view tail = piece(tail_);
      return input.size() >= head.size() + tail.size() && input.starts_with(head) &&
             input.ends_with(tail);
    }
    case Shape::expression:
      break;
  }
  return expression_->regexp.matches(input);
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
      return input == piece(head_);
    case Shape::affix: {
      if (!matches(input)) return false;
      const std::size_t head = head_.end - head_.begin;
      const std::size_t tail = tail_.end - tail_.begin;
      groups.emplace_back(std::string(piece(wildcard_)),
                          std::string(input.substr(head, input.size() - head - tail)));
      return true;
    }
    case Shape::expression:
      break;
  }
  std::vector<std::optional<std::string_view>> values;
  if (!expression_->regexp.exec(input, values)) return false;
  const std::vector<std::string>& names = expression_->group_names;
  // A named group inside a custom expression adds captures beyond the name list; skip those.
  for (std::size_t i = 0; i < values.size() && i < names.size(); ++i) {
    if (values[i]) {
      groups.emplace_back(names[i], std::string(*values[i]));
    } else {
      groups.emplace_back(names[i], std::nullopt);
    }
  }
  return true;
}

}  // namespace framework::url::pattern
