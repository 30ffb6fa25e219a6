// Code point access over UTF-8 text: the pattern algorithms walk code points, we store bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace framework::url::pattern {

struct DecodedCodePoint {
  char32_t value;
  std::size_t length;  // bytes taken; an invalid sequence decodes as U+FFFD
};

// The code point whose first byte, at `index`, is not ASCII.
DecodedCodePoint decode_non_ascii_code_point(std::string_view text, std::size_t index);
// Inline for ASCII, which nearly all pattern text is.
inline DecodedCodePoint decode_code_point(std::string_view text, std::size_t index) {
  const auto lead = static_cast<unsigned char>(text[index]);
  if (lead < 0x80) return {lead, 1};
  return decode_non_ascii_code_point(text, index);
}
void append_code_point(std::string& out, char32_t code_point);
// Replaces every invalid UTF-8 sequence with U+FFFD, as a scalar value string conversion does.
std::string to_scalar_value_string(std::string_view text);
// IdentifierStart / IdentifierPart of ECMAScript.
bool is_valid_name_code_point(char32_t code_point, bool first);

}  // namespace framework::url::pattern
