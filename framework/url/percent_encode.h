// Percent-encode sets and the UTF-8 percent-encoder:
// URL Standard, "percent-encoded-bytes"
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace framework::url {

// A set is the index of its bit in the table below.
enum class EncodeSet : std::uint8_t {
  c0_control,
  fragment,
  query,
  special_query,
  path,
  userinfo,
  component,
  form_urlencoded,
};

namespace detail {

constexpr std::uint8_t bit(EncodeSet set) {
  return static_cast<std::uint8_t>(1u << static_cast<unsigned>(set));
}

// URL Standard, "c0-control-percent-encode-set" and the sets built on it: each
// row adds its bytes to the sets named, which are all the sets that include that row's set.
constexpr std::array<std::uint8_t, 128> build_encode_table() {
  using S = EncodeSet;
  constexpr std::uint8_t from_path =
      bit(S::path) | bit(S::userinfo) | bit(S::component) | bit(S::form_urlencoded);
  constexpr std::uint8_t from_query = bit(S::query) | bit(S::special_query) | from_path;
  std::array<std::uint8_t, 128> table{};
  auto add = [&table](std::uint8_t sets, std::string_view chars) {
    for (char c : chars) table[static_cast<unsigned char>(c)] |= sets;
  };
  for (int c = 0; c < 0x20; ++c) table[c] = 0xFF;
  table[0x7F] = 0xFF;
  add(bit(S::fragment), " \"<>`");
  add(from_query, " \"#<>");
  add(bit(S::special_query), "'");
  add(from_path, "?^`{}");
  add(bit(S::userinfo) | bit(S::component) | bit(S::form_urlencoded), "/:;=@[\\]^|");
  add(bit(S::component) | bit(S::form_urlencoded), "$%&+,");
  add(bit(S::form_urlencoded), "!'()~");
  return table;
}

inline constexpr std::array<std::uint8_t, 128> kEncodeTable = build_encode_table();

}  // namespace detail

// True when the ASCII byte `c` is in `set`; every non-ASCII byte is in every set.
inline bool in_encode_set(unsigned char c, EncodeSet set) {
  return c >= 0x80 || (detail::kEncodeTable[c] >> static_cast<int>(set) & 1) != 0;
}

// Appends `input` to `out`, percent-encoding the bytes of `set`. Ill-formed UTF-8 is encoded
// as U+FFFD, as the standard's UTF-8 decoder would first turn it into.
void percent_encode_append(std::string& out, std::string_view input, EncodeSet set);

// Length of the well-formed UTF-8 sequence at the start of `input` (at least 1 byte is
// available), or 0 when it is ill-formed; `consumed` is then the maximal subpart to replace.
std::size_t utf8_sequence_length(std::string_view input, std::size_t& consumed);

// Appends the percent-decoding of `input`: URL Standard, "percent-decode"
void percent_decode_append(std::string& out, std::string_view input);

inline bool is_ascii_hex_digit(unsigned char c) {
  return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}
inline int hex_value(unsigned char c) {
  return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}
inline bool is_ascii_alpha(unsigned char c) {
  return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}
inline bool is_ascii_digit(unsigned char c) {
  return c >= '0' && c <= '9';
}
inline char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c | 0x20) : c;
}

}  // namespace framework::url
