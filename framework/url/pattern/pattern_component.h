// A compiled component of a URL pattern: URL Pattern Standard, "component"
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/base/result.h"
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

  std::string_view pattern_string() const { return piece(0, pattern_end_); }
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
  struct Expression {
    Regexp regexp;
    std::vector<std::string> group_names;
  };
  struct Span {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
  };

  static Result<Component> build(std::string_view input, EncodingCallback encode,
                                 const ComponentOptions& options);
  void recognise_shape(const PartList& parts);
  std::string_view piece(std::uint32_t begin, std::uint32_t end) const {
    return std::string_view(text_).substr(begin, end - begin);
  }
  std::string_view piece(Span span) const { return piece(span.begin, span.end); }

  // One buffer: the pattern string, then what a short-cut shape needs that it does not hold.
  std::string text_;
  std::uint32_t pattern_end_ = 0;
  Span head_;      // exact: the whole text; affix: the text before the wildcard
  Span tail_;      // affix: the text after it
  Span wildcard_;  // affix: the name of its group
  Shape shape_ = Shape::expression;
  bool has_regexp_groups_ = false;
  std::shared_ptr<const Expression> expression_;  // immutable; shared by copies
};

}  // namespace framework::url::pattern
