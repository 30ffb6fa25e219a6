#include "framework/url/percent_encode.h"

namespace framework::url {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void append_escaped_byte(std::string& out, unsigned char b) {
  const char escaped[3] = {'%', kHex[b >> 4], kHex[b & 0xF]};
  out.append(escaped, 3);
}

}  // namespace

std::size_t utf8_sequence_length(std::string_view input, std::size_t& consumed) {
  const auto* p = reinterpret_cast<const unsigned char*>(input.data());
  const std::size_t n = input.size();
  const unsigned char lead = p[0];
  std::size_t need = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead < 0x80) {
    consumed = 1;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    consumed = 1;
    return 0;
  }
  for (std::size_t i = 1; i <= need; ++i) {
    if (i >= n || p[i] < low || p[i] > high) {
      consumed = i;
      return 0;
    }
    low = 0x80;
    high = 0xBF;
  }
  consumed = need + 1;
  return need + 1;
}

void percent_encode_append(std::string& out, std::string_view input, EncodeSet set) {
  std::size_t i = 0;
  const std::size_t n = input.size();
  while (i < n) {
    std::size_t run = i;
    while (run < n && !in_encode_set(static_cast<unsigned char>(input[run]), set)) ++run;
    out.append(input.data() + i, run - i);
    i = run;
    if (i == n) break;
    const auto c = static_cast<unsigned char>(input[i]);
    if (c < 0x80) {
      append_escaped_byte(out, c);
      ++i;
      continue;
    }
    std::size_t consumed = 0;
    const std::size_t length = utf8_sequence_length(input.substr(i), consumed);
    if (length == 0) {
      out.append("%EF%BF%BD");
    } else {
      for (std::size_t k = 0; k < length; ++k) {
        append_escaped_byte(out, static_cast<unsigned char>(input[i + k]));
      }
    }
    i += consumed;
  }
}

void percent_decode_append(std::string& out, std::string_view input) {
  for (std::size_t i = 0; i < input.size(); ++i) {
    const auto c = static_cast<unsigned char>(input[i]);
    if (c == '%' && i + 2 < input.size() && is_ascii_hex_digit(input[i + 1]) &&
        is_ascii_hex_digit(input[i + 2])) {
      out.push_back(static_cast<char>(hex_value(input[i + 1]) * 16 + hex_value(input[i + 2])));
      i += 2;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
}

}  // namespace framework::url
