#include "framework/url/host.h"

#include <array>
#include <cstdint>

#include "framework/url/idna.h"
#include "framework/url/percent_encode.h"

namespace framework::url {
namespace {

constexpr bool is_forbidden_host_code_point(unsigned char c) {
  switch (c) {
    case 0x00:
    case 0x09:
    case 0x0A:
    case 0x0D:
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

// URL Standard, "ipv4-number-parser"; values above 2^32 saturate, which is
// enough to fail every range check.
bool parse_ipv4_number(std::string_view input, std::uint64_t& value) {
  if (input.empty()) return false;
  int radix = 10;
  if (input.size() >= 2 && input[0] == '0' && (input[1] | 0x20) == 'x') {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  value = 0;
  for (char ch : input) {
    const auto c = static_cast<unsigned char>(ch);
    int digit = 0;
    if (radix == 16) {
      if (!is_ascii_hex_digit(c)) return false;
      digit = hex_value(c);
    } else {
      if (!is_ascii_digit(c) || c - '0' >= radix) return false;
      digit = c - '0';
    }
    if (value <= 0xFFFFFFFFull) value = value * radix + digit;
  }
  return true;
}

void append_ipv4(std::string& out, std::uint32_t address) {
  char text[16];
  int n = 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const unsigned part = (address >> shift) & 0xFF;
    if (part >= 100) text[n++] = static_cast<char>('0' + part / 100);
    if (part >= 10) text[n++] = static_cast<char>('0' + part / 10 % 10);
    text[n++] = static_cast<char>('0' + part % 10);
    if (shift != 0) text[n++] = '.';
  }
  out.append(text, static_cast<std::size_t>(n));
}

// URL Standard, "concept-ipv4-parser"
bool parse_ipv4(std::string_view input, std::uint32_t& address) {
  std::array<std::uint64_t, 4> numbers{};
  std::size_t count = 0;
  if (!input.empty() && input.back() == '.') input.remove_suffix(1);
  if (input.empty()) return false;
  for (;;) {
    const std::size_t dot = input.find('.');
    if (count == 4) return false;
    if (!parse_ipv4_number(input.substr(0, dot), numbers[count])) return false;
    ++count;
    if (dot == std::string_view::npos) break;
    input.remove_prefix(dot + 1);
  }
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (numbers[i] > 255) return false;
  }
  const std::uint64_t last = numbers[count - 1];
  if (last >= (1ull << (8 * (5 - count)))) return false;
  std::uint64_t ipv4 = last;
  for (std::size_t i = 0; i + 1 < count; ++i) ipv4 += numbers[i] << (8 * (3 - i));
  address = static_cast<std::uint32_t>(ipv4);
  return true;
}

// URL Standard, "concept-ipv6-parser"
bool parse_ipv6(std::string_view input, std::array<std::uint16_t, 8>& address) {
  address.fill(0);
  int piece_index = 0;
  int compress = -1;
  std::size_t p = 0;
  const std::size_t n = input.size();
  auto at = [&](std::size_t i) -> int { return i < n ? static_cast<unsigned char>(input[i]) : -1; };
  if (at(p) == ':') {
    if (at(p + 1) != ':') return false;
    p += 2;
    compress = ++piece_index;
  }
  while (at(p) != -1) {
    if (piece_index == 8) return false;
    if (at(p) == ':') {
      if (compress != -1) return false;
      ++p;
      compress = ++piece_index;
      continue;
    }
    unsigned value = 0;
    int length = 0;
    while (length < 4 && at(p) != -1 && is_ascii_hex_digit(static_cast<unsigned char>(at(p)))) {
      value = value * 16 + static_cast<unsigned>(hex_value(static_cast<unsigned char>(at(p))));
      ++p;
      ++length;
    }
    if (at(p) == '.') {
      if (length == 0) return false;
      p -= static_cast<std::size_t>(length);
      if (piece_index > 6) return false;
      int numbers_seen = 0;
      while (at(p) != -1) {
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (at(p) == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return false;
          }
        }
        if (at(p) == -1 || !is_ascii_digit(static_cast<unsigned char>(at(p)))) return false;
        while (at(p) != -1 && is_ascii_digit(static_cast<unsigned char>(at(p)))) {
          const int number = at(p) - '0';
          if (ipv4_piece == -1) {
            ipv4_piece = number;
          } else if (ipv4_piece == 0) {
            return false;
          } else {
            ipv4_piece = ipv4_piece * 10 + number;
          }
          if (ipv4_piece > 255) return false;
          ++p;
        }
        address[piece_index] =
            static_cast<std::uint16_t>(address[piece_index] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
      }
      if (numbers_seen != 4) return false;
      break;
    }
    if (at(p) == ':') {
      ++p;
      if (at(p) == -1) return false;
    } else if (at(p) != -1) {
      return false;
    }
    address[piece_index] = static_cast<std::uint16_t>(value);
    ++piece_index;
  }
  if (compress != -1) {
    int swaps = piece_index - compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(address[piece_index], address[compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    return false;
  }
  return true;
}

// URL Standard, "concept-ipv6-serializer", brackets included.
void append_ipv6(std::string& out, const std::array<std::uint16_t, 8>& address) {
  int compress = -1;
  int best = 1;
  for (int i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < 8 && address[j] == 0) ++j;
    if (j - i > best) {
      best = j - i;
      compress = i;
    }
    i = j;
  }
  constexpr char kHex[] = "0123456789abcdef";
  out.push_back('[');
  bool ignore0 = false;
  for (int i = 0; i < 8; ++i) {
    if (ignore0 && address[i] == 0) continue;
    ignore0 = false;
    if (compress == i) {
      out.append(i == 0 ? "::" : ":");
      ignore0 = true;
      continue;
    }
    const unsigned piece = address[i];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned digit = (piece >> shift) & 0xF;
      if (digit != 0 || started || shift == 0) {
        out.push_back(kHex[digit]);
        started = true;
      }
    }
    if (i != 7) out.push_back(':');
  }
  out.push_back(']');
}

// URL Standard, "concept-opaque-host-parser"
std::optional<ParseError> parse_opaque_host(std::string_view input, std::string& out) {
  for (char c : input) {
    // host-invalid-code-point (opaque host) -> "invalid domain character".
    if (is_forbidden_host_code_point(static_cast<unsigned char>(c))) {
      return ParseError::invalid_domain_character;
    }
  }
  percent_encode_append(out, input, EncodeSet::c0_control);
  return std::nullopt;
}

enum : std::uint8_t { kUpper = 1, kForbidden = 2, kPercent = 4, kNonAscii = 8 };

constexpr std::array<std::uint8_t, 256> build_domain_classes() {
  std::array<std::uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80) table[c] = kNonAscii;
    if (b >= 'A' && b <= 'Z') table[c] = kUpper;
    if (b <= 0x1F || b == 0x7F || b == '%' || is_forbidden_host_code_point(b)) {
      table[c] |= kForbidden;
    }
  }
  table['%'] |= kPercent;
  return table;
}

constexpr std::array<std::uint8_t, 256> kDomainClasses = build_domain_classes();

// The end of the host parser for a domain already in ASCII at `out[start..]`.
std::optional<ParseError> finish_domain(std::string& out, std::size_t start) {
  const std::string_view ascii = std::string_view(out).substr(start);
  if (ends_in_a_number(ascii)) {
    std::uint32_t address = 0;
    // IPv4-non-numeric-part, IPv4-too-many-parts, IPv4-out-of-range-part (the last label
    // is numeric, so the host is read as IPv4) -> "invalid IPv4 address".
    if (!parse_ipv4(ascii, address)) return ParseError::invalid_ipv4;
    out.resize(start);
    append_ipv4(out, address);
  }
  return std::nullopt;
}

bool is_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

bool ends_in_a_number(std::string_view domain) {
  if (!domain.empty() && domain.back() == '.') {
    domain.remove_suffix(1);
    if (domain.empty()) return false;
  }
  // A number ends in a decimal or hex digit, or is "0x" itself; most names end otherwise.
  const auto last_char = static_cast<unsigned char>(domain.empty() ? '.' : domain.back());
  if (!is_ascii_hex_digit(last_char) && (last_char | 0x20) != 'x') return false;
  const std::size_t dot = domain.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? domain : domain.substr(dot + 1);
  if (last.empty()) return false;
  bool digits = true;
  for (char c : last) digits = digits && is_ascii_digit(static_cast<unsigned char>(c));
  if (digits) return true;
  std::uint64_t ignored = 0;
  return parse_ipv4_number(last, ignored);
}

std::optional<ParseError> parse_host(std::string_view input, bool is_opaque, std::string& out) {
  if (!input.empty() && input.front() == '[') {
    std::array<std::uint16_t, 8> address{};
    // IPv6-unclosed and every IPv6 parser failure -> "invalid IPv6 address".
    if (input.size() < 2 || input.back() != ']' ||
        !parse_ipv6(input.substr(1, input.size() - 2), address)) {
      return ParseError::invalid_ipv6;
    }
    append_ipv6(out, address);
    return std::nullopt;
  }
  if (is_opaque) return parse_opaque_host(input, out);

  const std::size_t start = out.size();
  std::uint8_t flags = 0;
  for (char c : input) flags |= kDomainClasses[static_cast<unsigned char>(c)];
  if ((flags & (kPercent | kNonAscii)) == 0) {
    // Plain ASCII: ToASCII with the standard's options only lower-cases, so ICU is not needed.
    // domain-invalid-code-point -> "invalid domain character".
    if (flags & kForbidden) return ParseError::invalid_domain_character;
    if (flags & kUpper) {
      out.resize(start + input.size());
      for (std::size_t i = 0; i < input.size(); ++i) out[start + i] = ascii_lower(input[i]);
    } else {
      out.append(input);
    }
    return finish_domain(out, start);
  }

  std::string decoded;
  std::string_view domain = input;
  if (flags & kPercent) {
    percent_decode_append(decoded, input);
    domain = decoded;
  }
  if (is_ascii(domain)) {
    for (char c : domain) out.push_back(ascii_lower(c));
  } else if (!domain_to_ascii_idna(domain, out)) {
    // domain-to-ASCII (UTS #46 recorded an error) -> "invalid international domain name".
    return ParseError::invalid_international_domain_name;
  }
  const std::string_view ascii = std::string_view(out).substr(start);
  // domain-to-ASCII (an empty result, e.g. only ignored code points) -> "invalid
  // international domain name".
  if (ascii.empty()) return ParseError::invalid_international_domain_name;
  for (char c : ascii) {
    const std::uint8_t classes = kDomainClasses[static_cast<unsigned char>(c)];
    if (classes & kNonAscii) return ParseError::invalid_international_domain_name;
    // domain-invalid-code-point -> "invalid domain character".
    if (classes & kForbidden) return ParseError::invalid_domain_character;
  }
  return finish_domain(out, start);
}

}  // namespace framework::url
