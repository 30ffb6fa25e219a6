// A compiled component of a URL pattern: URL Pattern Standard, "component"
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/result.h"
#include "framework/url/pattern/part.h"
#include "framework/url/pattern/pattern_parser.h"
#include "framework/url/pattern/regexp.h"

namespace framework::url::pattern {

// Group values of one component's match, in pattern order; a value is absent when its group
// took no part in the match.
using GroupList = std::vector<std::pair<std::string, std::optional<std::string>>>;

class Component {
 public:
  // URL Pattern Standard, "compile-a-component"
  [[nodiscard]] static Result<Component> compile(std::string_view input, EncodingCallback encode,
                                                 const ComponentOptions& options);

  const std::string& pattern_string() const { return pattern_string_; }
  bool has_regexp_groups() const { return has_regexp_groups_; }

  [[nodiscard]] bool matches(std::string_view input) const;
  // URL Pattern Standard, "protocol-component-matches-a-special-scheme"
  [[nodiscard]] bool matches_special_scheme() const;
  // Appends the component's groups on a match.
  [[nodiscard]] bool exec(std::string_view input, GroupList& groups) const;

 private:
  // Most components are fixed text, or fixed text around one "*" ("*.example.com", "/*");
  // those match without the regular expression. Component input is ASCII without line
  // terminators (the URL parser percent-encodes or strips the rest), so "*" takes any of it.
  enum class Shape : std::uint8_t { exact, affix, expression };
  void recognise_shape(const PartList& parts);

  std::string pattern_string_;
  bool has_regexp_groups_ = false;
  Shape shape_ = Shape::expression;
  std::string head_;  // exact: the whole text
  std::string tail_;
  std::string wildcard_name_;  // affix: the name of the wildcard's group
  // expression only
  Regexp regexp_;
  std::vector<std::string> group_names_;
};

}  // namespace framework::url::pattern
