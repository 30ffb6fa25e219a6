#include "framework/url/pattern/escaping.h"

#include <array>

namespace framework::url::pattern {
namespace {

using Specials = std::array<bool, 256>;

constexpr Specials specials_of(std::string_view characters) {
  Specials table{};
  for (char c : characters) table[static_cast<unsigned char>(c)] = true;
  return table;
}

constexpr Specials kRegexpSpecials = specials_of(".+*?^${}()[]|/\\");
constexpr Specials kPatternSpecials = specials_of("+*?:{}()\\");

void append_escaped(std::string& out, std::string_view input, const Specials& specials) {
  out.reserve(out.size() + input.size());
  for (char c : input) {
    if (specials[static_cast<unsigned char>(c)]) out.push_back('\\');
    out.push_back(c);
  }
}

}  // namespace

std::string escape_regexp_string(std::string_view input) {
  std::string result;
  append_escaped(result, input, kRegexpSpecials);
  return result;
}

std::string escape_pattern_string(std::string_view input) {
  std::string result;
  append_escaped_pattern_string(result, input);
  return result;
}

void append_escaped_pattern_string(std::string& out, std::string_view input) {
  append_escaped(out, input, kPatternSpecials);
}

}  // namespace framework::url::pattern
