#include "framework/semver/version.h"

#include <algorithm>

namespace framework::semver {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}
bool all_digits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), is_digit);
}

Error fail(std::string_view what, std::string_view text) {
  return make_error("invalid semantic version \"" + std::string(text) + "\": " + std::string(what));
}

// Reads one numeric core part up to `stop` (or the end); advances `pos` past it.
Result<std::uint64_t> read_number(std::string_view text, std::size_t& pos, std::string_view name) {
  const std::size_t start = pos;
  std::uint64_t value = 0;
  while (pos < text.size() && is_digit(text[pos])) {
    const std::uint64_t digit = static_cast<std::uint64_t>(text[pos] - '0');
    if (value > (UINT64_MAX - digit) / 10)
      return fail(std::string(name) + " number is too large", text);
    value = value * 10 + digit;
    ++pos;
  }
  if (pos == start) return fail("expected a " + std::string(name) + " number", text);
  if (pos - start > 1 && text[start] == '0')
    return fail(std::string(name) + " number has a leading zero", text);
  return value;
}

// Splits a dot-separated identifier list; `numeric_strict` rejects leading zeros in numbers.
Result<std::vector<std::string>> read_identifiers(std::string_view list, std::string_view text,
                                                  std::string_view name, bool numeric_strict) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = list.find('.', start);
    const std::string_view id =
        list.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (id.empty()) return fail("empty " + std::string(name) + " identifier", text);
    if (!std::all_of(id.begin(), id.end(), is_identifier_char))
      return fail("invalid character in " + std::string(name), text);
    if (numeric_strict && id.size() > 1 && id[0] == '0' && all_digits(id))
      return fail(std::string(name) + " identifier has a leading zero", text);
    out.emplace_back(id);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return out;
}

std::strong_ordering compare_numeric_text(std::string_view a, std::string_view b) {
  const auto strip = [](std::string_view s) {
    const std::size_t nz = s.find_first_not_of('0');
    return nz == std::string_view::npos ? std::string_view{} : s.substr(nz);
  };
  const std::string_view sa = strip(a), sb = strip(b);
  if (sa.size() != sb.size()) return sa.size() <=> sb.size();
  if (const int c = sa.compare(sb); c != 0) return c <=> 0;
  return a.size() <=> b.size();  // equal value: more leading zeros sorts higher
}

std::strong_ordering compare_identifier(std::string_view a, std::string_view b) {
  const bool na = all_digits(a), nb = all_digits(b);
  if (na && nb) return compare_numeric_text(a, b);
  if (na != nb) return na ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

std::strong_ordering compare_lists(const std::vector<std::string>& a,
                                   const std::vector<std::string>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (const auto c = compare_identifier(a[i], b[i]); c != 0) return c;
  return a.size() <=> b.size();
}

}  // namespace

Result<Version> parse(std::string_view text) {
  Version v;
  std::size_t pos = 0;
  auto major = read_number(text, pos, "major");
  if (!major) return std::move(major).take_error();
  if (pos >= text.size() || text[pos] != '.')
    return fail("expected \".\" after the major number", text);
  ++pos;
  auto minor = read_number(text, pos, "minor");
  if (!minor) return std::move(minor).take_error();
  if (pos >= text.size() || text[pos] != '.')
    return fail("expected \".\" after the minor number", text);
  ++pos;
  auto patch = read_number(text, pos, "patch");
  if (!patch) return std::move(patch).take_error();
  v.major = *major;
  v.minor = *minor;
  v.patch = *patch;

  std::string_view rest = text.substr(pos);
  const std::size_t plus = rest.find('+');
  std::string_view pre = rest.substr(0, plus);
  if (!pre.empty()) {
    if (pre[0] != '-') return fail("unexpected character after the patch number", text);
    auto ids = read_identifiers(pre.substr(1), text, "pre-release", true);
    if (!ids) return std::move(ids).take_error();
    v.pre = std::move(*ids);
  }
  if (plus != std::string_view::npos) {
    auto ids = read_identifiers(rest.substr(plus + 1), text, "build metadata", false);
    if (!ids) return std::move(ids).take_error();
    v.build = std::move(*ids);
  }
  return v;
}

std::string to_string(const Version& v) {
  std::string out =
      std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
  for (std::size_t i = 0; i < v.pre.size(); ++i) out += (i == 0 ? "-" : ".") + v.pre[i];
  for (std::size_t i = 0; i < v.build.size(); ++i) out += (i == 0 ? "+" : ".") + v.build[i];
  return out;
}

std::strong_ordering compare_precedence(const Version& a, const Version& b) {
  if (a.major != b.major) return a.major <=> b.major;
  if (a.minor != b.minor) return a.minor <=> b.minor;
  if (a.patch != b.patch) return a.patch <=> b.patch;
  // A release sorts above any of its pre-releases.
  if (a.pre.empty() != b.pre.empty())
    return a.pre.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  return compare_lists(a.pre, b.pre);
}

std::strong_ordering compare(const Version& a, const Version& b) {
  if (const auto c = compare_precedence(a, b); c != 0) return c;
  return compare_lists(a.build, b.build);
}

}  // namespace framework::semver
