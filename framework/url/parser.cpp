#include "framework/url/parser.h"

#include <array>
#include <cstring>

#include "framework/url/host.h"
#include "framework/url/percent_encode.h"
#include "framework/url/scheme.h"

namespace framework::url {
namespace {

constexpr int kEof = -1;

// Classes of the bytes the scanning loops stop at, looked up once per byte.
enum : std::uint8_t {
  kSlash = 1,           // "/"
  kBackslash = 2,       // "\", a separator in special URLs only
  kQuery = 4,           // "?"
  kFragment = 8,        // "#"
  kAt = 16,             // "@"
  kColon = 32,          // ":"
  kBracket = 64,        // "[" or "]"
  kTabOrNewline = 128,  // removed from the input before parsing
};

// Bit 8 + s marks a byte that encode set s holds, so one lookup answers both questions.
constexpr std::uint16_t encode_bit(EncodeSet set) {
  return static_cast<std::uint16_t>(0x100u << static_cast<unsigned>(set));
}

constexpr std::array<std::uint16_t, 256> build_classes() {
  std::array<std::uint16_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[c] = c >= 0x80 ? 0xFF00 : static_cast<std::uint16_t>(detail::kEncodeTable[c] << 8);
  }
  table['/'] |= kSlash;
  table['\\'] |= kBackslash;
  table['?'] |= kQuery;
  table['#'] |= kFragment;
  table['@'] |= kAt;
  table[':'] |= kColon;
  table['['] |= kBracket;
  table[']'] |= kBracket;
  table['\t'] |= kTabOrNewline;
  table['\n'] |= kTabOrNewline;
  table['\r'] |= kTabOrNewline;
  return table;
}

constexpr std::array<std::uint16_t, 256> kClasses = build_classes();

inline std::uint16_t byte_class(char c) {
  return kClasses[static_cast<unsigned char>(c)];
}

// The first position from `from` whose byte is in one of the classes of `mask`, or the size.
inline std::size_t scan(std::string_view in, std::size_t from, std::uint16_t mask) {
  const std::size_t n = in.size();
  // Four bytes a step with one branch: most runs are long and hold no stop byte.
  while (from + 4 <= n) {
    const auto any = byte_class(in[from]) | byte_class(in[from + 1]) | byte_class(in[from + 2]) |
                     byte_class(in[from + 3]);
    if ((any & mask) != 0) break;
    from += 4;
  }
  while (from < n && (byte_class(in[from]) & mask) == 0) ++from;
  return from;
}

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(s[0])) &&
         (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) {
  return is_windows_drive_letter(s) && s[1] == ':';
}

bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  const char c = s[2];
  return c == '/' || c == '\\' || c == '?' || c == '#';
}

bool is_dot(std::string_view s, std::size_t& i) {
  if (i < s.size() && s[i] == '.') {
    ++i;
    return true;
  }
  if (i + 2 < s.size() && s[i] == '%' && s[i + 1] == '2' && (s[i + 2] | 0x20) == 'e') {
    i += 3;
    return true;
  }
  return false;
}

// Most segments start with neither "." nor "%", which settles both checks at once.
bool may_be_dot_segment(std::string_view s) {
  return !s.empty() && s.size() <= 6 && (s[0] == '.' || s[0] == '%');
}

bool is_single_dot(std::string_view s) {
  std::size_t i = 0;
  return is_dot(s, i) && i == s.size();
}

bool is_double_dot(std::string_view s) {
  std::size_t i = 0;
  return is_dot(s, i) && is_dot(s, i) && i == s.size();
}

bool is_scheme_code_point(unsigned char c) {
  return is_ascii_alpha(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.';
}

// Appends `in` from `p`, percent-encoded with `set`, up to the first byte in a class of
// `stop`; gives that position. One pass: scanning and encoding are fused.
std::size_t encode_until(std::string& out, std::string_view in, std::size_t p, EncodeSet set,
                         std::uint16_t stop) {
  const std::size_t n = in.size();
  const std::uint16_t plain_end = stop | encode_bit(set);
  for (;;) {
    std::size_t r = scan(in, p, plain_end);
    out.append(in.data() + p, r - p);
    if (r == n || (byte_class(in[r]) & stop) != 0) return r;
    p = r;
    while (r < n && (byte_class(in[r]) & plain_end) == encode_bit(set)) ++r;
    percent_encode_append(out, in.substr(p, r - p), set);
    p = r;
  }
}

// True when no byte of `in` is below 0x0E, checked eight bytes at a time: tabs and newlines
// are below it, and URLs almost never hold such bytes.
bool has_no_low_control(std::string_view in) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  auto word_has_low = [&](std::size_t at) {
    std::uint64_t word;
    std::memcpy(&word, in.data() + at, 8);
    return ((word - kOnes * 0x0E) & ~word & kHighs) != 0;
  };
  const std::size_t n = in.size();
  if (n < 8) {
    for (char c : in) {
      if (static_cast<unsigned char>(c) < 0x0E) return false;
    }
    return true;
  }
  for (std::size_t i = 0; i + 8 <= n; i += 8) {
    if (word_has_low(i)) return false;
  }
  // The last word may overlap the one before it.
  return !word_has_low(n - 8);
}

// Leading and trailing C0 controls and spaces go, and every tab and newline anywhere.
std::string_view preprocess(std::string_view input, bool trim, std::string& storage) {
  if (trim) {
    while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20) {
      input.remove_prefix(1);
    }
    while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) {
      input.remove_suffix(1);
    }
  }
  if (has_no_low_control(input) || scan(input, 0, kTabOrNewline) == input.size()) return input;
  storage.reserve(input.size());
  for (char c : input) {
    if (c != '\t' && c != '\n' && c != '\r') storage.push_back(c);
  }
  return storage;
}

}  // namespace

bool Parser::is_file() const {
  return std::string_view(url_.href_).substr(0, url_.scheme_end_) == "file";
}

void Parser::begin_query() {
  url_.query_start_ = static_cast<std::uint32_t>(url_.href_.size());
  url_.href_.push_back('?');
}

void Parser::begin_fragment() {
  url_.fragment_start_ = static_cast<std::uint32_t>(url_.href_.size());
  url_.href_.push_back('#');
}

std::uint32_t Parser::base_authority_end() const {
  if (!base_->has_host_ && base_->path_start_ == base_->scheme_end_ + 3) {
    return base_->scheme_end_ + 1;  // the "/." that keeps "//" out of the authority
  }
  return base_->path_start_;
}

// Copies `base` from its start up to `end` (a component boundary), without any "/." prefix,
// which `finish` puts back when the path still needs it.
void Parser::copy_base(std::uint32_t end) {
  const Url& b = *base_;
  std::string& out = url_.href_;
  const std::uint32_t authority_end = base_authority_end();
  const std::uint32_t shift = b.path_start_ - authority_end;
  if (end <= authority_end || shift == 0) {
    out.assign(b.href_, 0, end);
  } else {
    out.assign(b.href_, 0, authority_end);
    out.append(b.href_, b.path_start_, end - b.path_start_);
  }
  url_.scheme_end_ = b.scheme_end_;
  url_.is_special_ = b.is_special_;
  url_.has_opaque_path_ = false;
  if (end <= b.scheme_end_ + 1) {
    url_.username_end_ = url_.host_start_ = url_.host_end_ = url_.path_start_ = end;
    url_.has_host_ = false;
    url_.port_ = -1;
  } else {
    url_.username_end_ = b.username_end_;
    url_.host_start_ = b.host_start_;
    url_.host_end_ = b.host_end_;
    url_.has_host_ = b.has_host_;
    url_.port_ = b.port_;
    url_.path_start_ = authority_end;
    if (end > authority_end) url_.has_opaque_path_ = b.has_opaque_path_;
  }
  url_.query_start_ =
      b.query_start_ != Url::npos && b.query_start_ < end ? b.query_start_ - shift : Url::npos;
  url_.fragment_start_ = Url::npos;
}

void Parser::append_base_query() {
  const Url& b = *base_;
  if (b.query_start_ == Url::npos) return;
  const std::uint32_t query_end = b.fragment_start_ != Url::npos
                                      ? b.fragment_start_
                                      : static_cast<std::uint32_t>(b.href_.size());
  url_.query_start_ = static_cast<std::uint32_t>(url_.href_.size());
  url_.href_.append(b.href_, b.query_start_, query_end - b.query_start_);
}

// With the base's path copied: "?" starts a query of its own, "#" keeps the base's query.
// False for any other character.
bool Parser::continue_after_base_path(int c, std::size_t& p, State& state) {
  if (c == '?') {
    begin_query();
    state = State::query;
  } else if (c == '#') {
    append_base_query();
    begin_fragment();
    state = State::fragment;
  } else {
    return false;
  }
  ++p;
  return true;
}

// URL Standard, "shorten-a-urls-path"
void Parser::shorten_path() {
  std::string& out = url_.href_;
  const std::string_view path = std::string_view(out).substr(url_.path_start_);
  if (path.empty()) return;
  const std::size_t last = path.rfind('/');
  if (last == 0 && is_file() && is_normalized_windows_drive_letter(path.substr(1))) return;
  out.resize(url_.path_start_ + last);
}

std::optional<ParseError> Parser::run(State state) {
  std::string& out = url_.href_;
  const std::string_view in = in_;
  const std::size_t n = in.size();
  std::size_t p = 0;
  auto at = [&](std::size_t i) -> int { return i < n ? static_cast<unsigned char>(in[i]) : kEof; };
  // The characters that end the authority, a host or a port; the set is fixed once the
  // scheme is known, so it is recomputed only where the scheme is set.
  std::uint16_t authority_end = 0;
  auto set_authority_end = [&] {
    authority_end = kSlash | kQuery | kFragment | (url_.is_special_ ? kBackslash : 0);
  };
  set_authority_end();
  auto ends_authority = [&](int c) {
    return c == kEof || (byte_class(static_cast<char>(c)) & authority_end) != 0;
  };

  for (;;) {
    const int c = at(p);
    switch (state) {
      case State::scheme_start:
        state = (c != kEof && is_ascii_alpha(static_cast<unsigned char>(c))) ? State::scheme
                                                                             : State::no_scheme;
        break;

      case State::scheme: {
        std::size_t q = p;
        while (q < n && is_scheme_code_point(static_cast<unsigned char>(in[q]))) ++q;
        if (at(q) != ':') {
          out.clear();
          p = 0;
          state = State::no_scheme;
          break;
        }
        out.resize(q - p);
        for (std::size_t i = p; i < q; ++i) out[i - p] = ascii_lower(in[i]);
        url_.scheme_end_ = static_cast<std::uint32_t>(out.size());
        out.push_back(':');
        const std::string_view scheme = std::string_view(out).substr(0, url_.scheme_end_);
        url_.is_special_ = is_special_scheme(scheme);
        set_authority_end();
        url_.username_end_ = url_.host_start_ = url_.host_end_ = url_.path_start_ =
            url_.scheme_end_ + 1;
        p = q + 1;
        if (scheme == "file") {
          state = State::file;
        } else if (url_.is_special_ && base_ != nullptr && base_->scheme() == scheme) {
          state = State::special_relative_or_authority;
        } else if (url_.is_special_) {
          state = State::special_authority_slashes;
        } else if (at(p) == '/') {
          ++p;
          state = State::path_or_authority;
        } else {
          state = State::opaque_path;
        }
        break;
      }

      case State::no_scheme:
        // missing-scheme-non-relative-URL: with no base -> "relative URL without a base"; with a
        // base whose path is opaque -> "relative URL with a cannot-be-a-base base".
        if (base_ == nullptr) return ParseError::relative_url_without_base;
        if (base_->has_opaque_path_) {
          if (c != '#') return ParseError::relative_url_with_cannot_be_a_base_base;
          copy_base(base_->fragment_start_ != Url::npos
                        ? base_->fragment_start_
                        : static_cast<std::uint32_t>(base_->href_.size()));
          url_.has_opaque_path_ = true;
          begin_fragment();
          ++p;
          state = State::fragment;
        } else {
          state = base_->scheme() == "file" ? State::file : State::relative;
        }
        break;

      case State::special_relative_or_authority:
        if (c == '/' && at(p + 1) == '/') {
          p += 2;
          state = State::special_authority_ignore_slashes;
        } else {
          state = State::relative;
        }
        break;

      case State::path_or_authority:
        if (c == '/') {
          ++p;
          state = State::authority;
        } else {
          begin_path();
          state = State::path;
        }
        break;

      case State::relative:
        url_.is_special_ = base_->is_special_;
        set_authority_end();
        if (c == '/' || (base_->is_special_ && c == '\\')) {
          copy_base(base_->scheme_end_ + 1);
          ++p;
          state = State::relative_slash;
          break;
        }
        copy_base(base_->path_end());
        if (c == kEof) {
          append_base_query();
          return std::nullopt;
        }
        if (!continue_after_base_path(c, p, state)) {
          shorten_path();
          state = State::path;
        }
        break;

      case State::relative_slash:
        if (url_.is_special_ && (c == '/' || c == '\\')) {
          ++p;
          state = State::special_authority_ignore_slashes;
        } else if (c == '/') {
          ++p;
          state = State::authority;
        } else {
          copy_base(base_authority_end());
          begin_path();
          state = State::path;
        }
        break;

      case State::special_authority_slashes:
        if (c == '/' && at(p + 1) == '/') p += 2;
        state = State::special_authority_ignore_slashes;
        break;

      case State::special_authority_ignore_slashes:
        while (at(p) == '/' || at(p) == '\\') ++p;
        state = State::authority;
        break;

      case State::authority: {
        out.append("//");
        const std::size_t user_start = out.size();
        std::size_t end = p;
        std::size_t at_sign = std::string_view::npos;
        for (;;) {
          end = scan(in, end, authority_end | kAt);
          if (end == n || in[end] != '@') break;
          at_sign = end++ - p;
        }
        if (at_sign != std::string_view::npos) {
          const std::string_view credentials = in.substr(p, at_sign);
          const std::size_t colon = credentials.find(':');
          percent_encode_append(out, credentials.substr(0, colon), EncodeSet::userinfo);
          url_.username_end_ = static_cast<std::uint32_t>(out.size());
          if (colon != std::string_view::npos && colon + 1 < credentials.size()) {
            out.push_back(':');
            percent_encode_append(out, credentials.substr(colon + 1), EncodeSet::userinfo);
          }
          if (out.size() > user_start) out.push_back('@');
          p += at_sign + 1;
          // host-missing (credentials and no host) -> "empty host".
          if (p == end) return ParseError::empty_host;
        } else {
          url_.username_end_ = static_cast<std::uint32_t>(out.size());
        }
        url_.host_start_ = static_cast<std::uint32_t>(out.size());
        state = State::host;
        break;
      }

      case State::host:
      case State::hostname: {
        if (has_override_ && is_file()) {
          state = State::file_host;
          break;
        }
        std::size_t q = p;
        bool inside_brackets = false;
        for (;;) {
          q = scan(in, q, authority_end | kColon | kBracket);
          if (q == n || (byte_class(in[q]) & authority_end) != 0) break;
          if (in[q] == ':' && !inside_brackets) break;
          if (in[q] == '[') inside_brackets = true;
          if (in[q] == ']') inside_brackets = false;
          ++q;
        }
        const std::string_view buffer = in.substr(p, q - p);
        const bool at_colon = at(q) == ':';
        // host-missing (a port and no host, or a special URL without one) -> "empty host".
        if (buffer.empty() && (at_colon || url_.is_special_)) return ParseError::empty_host;
        // Only the hostname setter stops at a port; for it that is a bad hostname.
        if (at_colon && has_override_ && override_ == State::hostname) {
          return ParseError::invalid_domain_character;
        }
        url_.host_start_ = static_cast<std::uint32_t>(out.size());
        if (auto error = parse_host(buffer, !url_.is_special_, out)) return error;
        url_.host_end_ = static_cast<std::uint32_t>(out.size());
        url_.has_host_ = true;
        if (at_colon) {
          p = q + 1;
          state = State::port;
        } else {
          p = q;
          if (has_override_) return std::nullopt;
          state = State::path_start;
        }
        break;
      }

      case State::port: {
        std::size_t q = p;
        std::uint32_t value = 0;
        while (q < n && is_ascii_digit(static_cast<unsigned char>(in[q]))) {
          if (value <= 65535) value = value * 10 + static_cast<std::uint32_t>(in[q] - '0');
          ++q;
        }
        // port-invalid (not digits up to the end of the authority) -> "invalid port number".
        if (!ends_authority(at(q)) && !has_override_) return ParseError::invalid_port;
        if (q > p) {
          // port-out-of-range (above 65535) -> "invalid port number".
          if (value > 65535) return ParseError::invalid_port;
          const int scheme_default =
              default_port(std::string_view(out).substr(0, url_.scheme_end_));
          url_.port_ = static_cast<int>(value) == scheme_default ? -1 : static_cast<int>(value);
          if (url_.port_ != -1) {
            out.push_back(':');
            out.append(std::to_string(value));
          }
          if (has_override_) return std::nullopt;
        } else if (has_override_) {
          return ParseError::invalid_port;
        }
        p = q;
        state = State::path_start;
        break;
      }

      case State::file:
        out.assign("file:");
        url_.scheme_end_ = 4;
        url_.is_special_ = true;
        set_authority_end();
        if (c == '/' || c == '\\') {
          ++p;
          state = State::file_slash;
        } else if (base_ != nullptr && base_->scheme() == "file") {
          copy_base(base_->path_end());
          if (c == kEof) {
            append_base_query();
            return std::nullopt;
          }
          if (!continue_after_base_path(c, p, state)) {
            if (!starts_with_windows_drive_letter(in.substr(p))) {
              shorten_path();
            } else {
              out.resize(url_.path_start_);
            }
            state = State::path;
          }
        } else {
          out.append("//");
          url_.username_end_ = url_.host_start_ = url_.host_end_ =
              static_cast<std::uint32_t>(out.size());
          url_.has_host_ = true;
          begin_path();
          state = State::path;
        }
        break;

      case State::file_slash:
        if (c == '/' || c == '\\') {
          ++p;
          state = State::file_host;
          break;
        }
        out.append("//");
        url_.username_end_ = url_.host_start_ = static_cast<std::uint32_t>(out.size());
        url_.has_host_ = true;
        if (base_ != nullptr && base_->scheme() == "file") {
          out.append(*base_->host());
          url_.host_end_ = static_cast<std::uint32_t>(out.size());
          begin_path();
          const std::string_view base_path = base_->path();
          const std::size_t second = base_path.find('/', 1);
          const std::string_view first_segment =
              base_path.empty() ? base_path : base_path.substr(1, second - 1);
          if (!starts_with_windows_drive_letter(in.substr(p)) &&
              is_normalized_windows_drive_letter(first_segment)) {
            out.push_back('/');
            out.append(first_segment);
          }
        } else {
          url_.host_end_ = url_.host_start_;
          begin_path();
        }
        state = State::path;
        break;

      case State::file_host: {
        out.append("//");
        url_.username_end_ = url_.host_start_ = static_cast<std::uint32_t>(out.size());
        url_.has_host_ = true;
        std::size_t q = p;
        q = scan(in, q, kSlash | kBackslash | kQuery | kFragment);
        const std::string_view buffer = in.substr(p, q - p);
        if (!has_override_ && is_windows_drive_letter(buffer)) {
          // "file://C|/": the drive letter is the path's first segment, not a host.
          url_.host_end_ = url_.host_start_;
          begin_path();
          state = State::path;
          break;
        }
        if (!buffer.empty()) {
          if (auto error = parse_host(buffer, false, out)) return error;
          if (std::string_view(out).substr(url_.host_start_) == "localhost") {
            out.resize(url_.host_start_);
          }
        }
        url_.host_end_ = static_cast<std::uint32_t>(out.size());
        p = q;
        if (has_override_) return std::nullopt;
        state = State::path_start;
        break;
      }

      case State::path_start:
        begin_path();
        if (url_.is_special_) {
          if (c == '/' || c == '\\') ++p;
          state = State::path;
        } else if (!has_override_ && c == '?') {
          begin_query();
          ++p;
          state = State::query;
        } else if (!has_override_ && c == '#') {
          begin_fragment();
          ++p;
          state = State::fragment;
        } else if (c != kEof) {
          if (c == '/') ++p;
          state = State::path;
        } else {
          if (has_override_ && !url_.has_host_) out.push_back('/');
          return std::nullopt;
        }
        break;

      case State::path: {
        const std::uint16_t segment_end =
            static_cast<std::uint16_t>(kSlash | (url_.is_special_ ? kBackslash : 0) |
                                       (has_override_ ? 0 : kQuery | kFragment));
        for (;;) {
          const std::size_t segment_start = out.size();
          const bool path_was_empty = segment_start == url_.path_start_;
          out.push_back('/');
          const std::size_t q = encode_until(out, in, p, EncodeSet::path, segment_end);
          const std::string_view segment = std::string_view(out).substr(segment_start + 1);
          const int t = at(q);
          const bool slash = t == '/' || (url_.is_special_ && t == '\\');
          const bool dots = may_be_dot_segment(segment);
          if (dots && is_double_dot(segment)) {
            out.resize(segment_start);
            shorten_path();
            if (!slash) out.push_back('/');
          } else if (dots && is_single_dot(segment)) {
            out.resize(segment_start);
            if (!slash) out.push_back('/');
          } else if (path_was_empty && is_windows_drive_letter(segment) && is_file()) {
            out[segment_start + 2] = ':';
          }
          p = q + 1;
          if (!slash) break;
        }
        if (p > n) return std::nullopt;
        if (in[p - 1] == '?') {
          begin_query();
          state = State::query;
        } else {
          begin_fragment();
          state = State::fragment;
        }
        break;
      }

      case State::opaque_path: {
        url_.has_opaque_path_ = true;
        begin_path();
        const std::size_t q = encode_until(out, in, p, EncodeSet::c0_control, kQuery | kFragment);
        if (q < n && q > p && in[q - 1] == ' ') {
          // A space right before "?" or "#" is escaped so that it survives re-parsing.
          out.back() = '%';
          out.append("20");
        }
        if (q == n) return std::nullopt;
        p = q + 1;
        if (in[q] == '?') {
          begin_query();
          state = State::query;
        } else {
          begin_fragment();
          state = State::fragment;
        }
        break;
      }

      case State::query: {
        const std::size_t q =
            encode_until(out, in, p, url_.is_special_ ? EncodeSet::special_query : EncodeSet::query,
                         has_override_ ? 0 : kFragment);
        if (q == n) return std::nullopt;
        p = q + 1;
        begin_fragment();
        state = State::fragment;
        break;
      }

      case State::fragment:
        percent_encode_append(out, in.substr(p), EncodeSet::fragment);
        return std::nullopt;
    }
  }
}

void Parser::finish() {
  std::string& out = url_.href_;
  const std::string_view path =
      std::string_view(out).substr(url_.path_start_, url_.path_end() - url_.path_start_);
  // Without a host, a path starting with "//" would read back as an authority.
  if (!url_.has_host_ && !url_.has_opaque_path_ && path.size() >= 2 && path[0] == '/' &&
      path[1] == '/') {
    out.insert(url_.path_start_, "/.");
    url_.path_start_ += 2;
    if (url_.query_start_ != Url::npos) url_.query_start_ += 2;
    if (url_.fragment_start_ != Url::npos) url_.fragment_start_ += 2;
  }
}

std::optional<ParseError> Parser::parse(std::string_view input, const Url* base, Url& url) {
  // Offsets are 32-bit -> "URLs more than 4 GB are not supported".
  if (input.size() >= Url::npos) return ParseError::overflow;
  std::string storage;
  const std::string_view cleaned = preprocess(input, true, storage);
  // One allocation for the usual case: the output is the input plus a few separators, unless
  // percent-encoding or a base makes it longer.
  url.href_.reserve(cleaned.size() + 16 + (base != nullptr ? base->href_.size() : 0));
  Parser parser(cleaned, base, url, false, State::scheme_start);
  if (auto error = parser.run(State::scheme_start)) return error;
  if (url.href_.size() >= Url::npos) return ParseError::overflow;
  parser.finish();
  return std::nullopt;
}

Url Parser::dummy(std::string_view scheme) {
  Url url;
  url.href_.assign(scheme);
  url.scheme_end_ = static_cast<std::uint32_t>(scheme.size());
  url.href_.push_back(':');
  url.username_end_ = url.host_start_ = url.host_end_ = url.path_start_ = url.scheme_end_ + 1;
  url.is_special_ = is_special_scheme(scheme);
  return url;
}

void Parser::set_opaque_path(Url& url) {
  url.has_opaque_path_ = true;
}

void Parser::set_empty_query(Url& url) {
  url.query_start_ = static_cast<std::uint32_t>(url.href_.size());
  url.href_.push_back('?');
}

void Parser::set_empty_fragment(Url& url) {
  url.fragment_start_ = static_cast<std::uint32_t>(url.href_.size());
  url.href_.push_back('#');
}

std::optional<ParseError> Parser::parse_with_override(std::string_view input, Url& url,
                                                      State state) {
  if (input.size() >= Url::npos) return ParseError::overflow;
  std::string storage;
  const std::string_view cleaned = preprocess(input, false, storage);
  if ((state == State::host || state == State::hostname) && !url.has_host_) {
    url.href_.append("//");
    url.username_end_ = url.host_start_ = static_cast<std::uint32_t>(url.href_.size());
  }
  Parser parser(cleaned, nullptr, url, true, state);
  return parser.run(state);
}

}  // namespace framework::url
