#include "framework/url/pattern/escaping.h"

namespace framework::url::pattern {
namespace {

std::string escape_with(std::string_view input, std::string_view specials) {
  std::string result;
  result.reserve(input.size());
  for (char c : input) {
    if (specials.find(c) != std::string_view::npos) result.push_back('\\');
    result.push_back(c);
  }
  return result;
}

}  // namespace

std::string escape_regexp_string(std::string_view input) {
  return escape_with(input, ".+*?^${}()[]|/\\");
}

std::string escape_pattern_string(std::string_view input) {
  return escape_with(input, "+*?:{}()\\");
}

}  // namespace framework::url::pattern
