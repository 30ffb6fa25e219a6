// Glob patterns for window and web-view labels, matched against the whole label: "*" any run
// of characters, "?" one character, "[abc]", "[a-z]", "[!...]" a set, "\" escapes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/result.h"

namespace framework::url {

class Glob {
 public:
  // Fails on an unclosed "[", an empty or reversed range and a trailing "\".
  [[nodiscard]] static Result<Glob> compile(std::string_view pattern);

  // Allocates nothing.
  bool matches(std::string_view label) const;
  std::string_view pattern() const { return pattern_; }

 private:
  enum class Kind : std::uint8_t { literal, any_one, any_run, set };
  struct Token {
    Kind kind;
    bool negated = false;
    char32_t literal = 0;
    std::uint32_t ranges_begin = 0;  // into ranges_, for sets
    std::uint32_t ranges_end = 0;
  };
  struct Range {
    char32_t low;
    char32_t high;
  };

  bool token_matches(const Token& token, char32_t c) const;

  std::string pattern_;
  bool literal_ = false;
  std::vector<Token> tokens_;
  std::vector<Range> ranges_;
};

}  // namespace framework::url
