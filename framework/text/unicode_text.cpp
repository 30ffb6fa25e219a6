#include "framework/text/unicode_text.h"

#include <cstddef>

namespace framework::text {

namespace {

// https://www.unicode.org/Public/UCD/latest/ucd/PropList.txt, White_Space.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Decodes the code point that starts at `i`; gives its length, or 0 when the bytes there are
// not a whole, shortest-form Unicode scalar value. Never reads past the end of `s`.
std::size_t decode_at(std::string_view s, std::size_t i, char32_t& out) {
  auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    out = b;
    return 1;
  }
  std::size_t len;
  char32_t min;
  if ((b & 0xE0) == 0xC0) {
    len = 2, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    len = 3, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    len = 4, min = 0x10000;
  } else {
    return 0;
  }
  if (len > s.size() - i) return 0;
  char32_t c = b & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) {
    auto cont = static_cast<unsigned char>(s[i + k]);
    if ((cont & 0xC0) != 0x80) return 0;
    c = (c << 6) | (cont & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not Unicode text.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  out = c;
  return len;
}

// The start of the code point that ends just before `end`, no further back than `floor`.
std::size_t previous_start(std::string_view s, std::size_t floor, std::size_t end) {
  std::size_t i = end - 1;
  while (i > floor && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return i;
}

}  // namespace

bool is_valid_utf8(std::string_view s) {
  char32_t c;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len = decode_at(s, i, c);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

// Bytes that are not UTF-8 count as text, not white space, so trimming stops at them.
std::string_view trim_white_space(std::string_view s) {
  std::size_t start = 0;
  char32_t c;
  while (start < s.size()) {
    std::size_t len = decode_at(s, start, c);
    if (len == 0 || !is_white_space(c)) break;
    start += len;
  }
  std::size_t end = s.size();
  while (end > start) {
    std::size_t prev = previous_start(s, start, end);
    if (decode_at(s, prev, c) != end - prev || !is_white_space(c)) break;
    end = prev;
  }
  return s.substr(start, end - start);
}

std::string ascii_lowercase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace framework::text
