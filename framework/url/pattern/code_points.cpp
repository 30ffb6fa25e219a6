#include "framework/url/pattern/code_points.h"

#include "framework/url/icu_library.h"

namespace framework::url::pattern {

// The decoder of the Encoding Standard: a maximal invalid subpart becomes one U+FFFD, so the
// result agrees with what the URL parser makes of the same bytes.
DecodedCodePoint decode_non_ascii_code_point(std::string_view text, std::size_t index) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(index);
  std::size_t needed = 0;
  char32_t value = 0;
  unsigned char lower = 0x80;
  unsigned char upper = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1, value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2, value = lead & 0x0F;
    if (lead == 0xE0) lower = 0xA0;
    if (lead == 0xED) upper = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3, value = lead & 0x07;
    if (lead == 0xF0) lower = 0x90;
    if (lead == 0xF4) upper = 0x8F;
  } else {
    return {U'\uFFFD', 1};
  }
  for (std::size_t i = 1; i <= needed; ++i) {
    if (index + i >= text.size()) return {U'\uFFFD', i};
    const unsigned char next = byte(index + i);
    if (next < lower || next > upper) return {U'\uFFFD', i};
    lower = 0x80;
    upper = 0xBF;
    value = (value << 6) | (next & 0x3F);
  }
  return {value, needed + 1};
}

void append_code_point(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string to_scalar_value_string(std::string_view text) {
  bool ascii = true;
  for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const DecodedCodePoint cp = decode_code_point(text, i);
    if (cp.value == U'\uFFFD' && text.substr(i, cp.length) != "\xEF\xBF\xBD") {
      append_code_point(out, cp.value);
    } else {
      out.append(text.substr(i, cp.length));
    }
    i += cp.length;
  }
  return out;
}

bool is_valid_name_code_point(char32_t cp, bool first) {
  if (cp == U'$' || cp == U'_') return true;
  if (!first && (cp == 0x200C || cp == 0x200D)) return true;
  if (cp < 0x80) {
    // ASCII's identifier characters, without opening ICU for them.
    const bool letter = (cp >= U'a' && cp <= U'z') || (cp >= U'A' && cp <= U'Z');
    return letter || (!first && cp >= U'0' && cp <= U'9');
  }
  Result<const url::IcuLibrary*> icu = url::icu_library();
  if (!icu) return false;
  const auto c = static_cast<UChar32>(cp);
  return (*icu)->has_binary_property(c, first ? UCHAR_ID_START : UCHAR_ID_CONTINUE) != 0;
}

}  // namespace framework::url::pattern
