#include "framework/url/pattern/canonicalize.h"

#include "framework/url/parser.h"
#include "framework/url/percent_encode.h"
#include "framework/url/url.h"

namespace framework::url::pattern {
namespace {

Error failure(std::string_view component, std::optional<ParseError> error) {
  std::string text = "invalid ";
  text.append(component);
  if (error) {
    text.append(": ");
    text.append(message(*error));
  }
  return make_error(std::move(text));
}

bool is_lower_alpha(char c) {
  return c >= 'a' && c <= 'z';
}
bool is_digit(char c) {
  return is_ascii_digit(static_cast<unsigned char>(c));
}

// A lower-case scheme: the parser would give it back as it is.
bool is_plain_scheme(std::string_view value) {
  if (value.empty() || !is_lower_alpha(value.front())) return false;
  for (char c : value) {
    if (!is_lower_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// Lower-case ASCII labels, none of them Punycode, whose last label starts with a letter (so
// the host cannot be read as IPv4): domain-to-ASCII leaves such a name as it is, for special
// and opaque hosts alike.
bool is_plain_domain(std::string_view value) {
  std::size_t label = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '.') {
      label = i + 1;
      continue;
    }
    if (!is_lower_alpha(c) && !is_digit(c) && c != '-') return false;
    if (i == label + 3 && value.compare(label, 4, "xn--") == 0) return false;
  }
  std::string_view last = value;
  if (!last.empty() && last.back() == '.') last.remove_suffix(1);
  last = last.substr(last.rfind('.') + 1);
  return !last.empty() && is_lower_alpha(last.front());
}

// A path of plain segments: no dot segment, percent sign, backslash or character the path
// percent-encodes, so the parser keeps every byte.
bool is_plain_path(std::string_view value) {
  if (value.empty() || value.front() != '/') return false;
  for (char c : value) {
    if (is_ascii_alpha(static_cast<unsigned char>(c)) || is_digit(c)) continue;
    switch (c) {
      case '/':
      case '-':
      case '_':
      case '~':
      case '!':
      case '$':
      case '&':
      case '\'':
      case '(':
      case ')':
      case '*':
      case '+':
      case ',':
      case ';':
      case '=':
      case ':':
      case '@':
        continue;
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

Result<std::string> canonicalize_protocol(std::string_view value) {
  if (value.empty()) return std::string();
  if (is_plain_scheme(value)) return std::string(value);
  std::string input(value);
  input.append("://dummy.test");
  auto url = parse(input);
  if (!url) return failure("protocol", std::nullopt);
  return std::string(url->scheme());
}

Result<std::string> canonicalize_username(std::string_view value) {
  std::string result;
  percent_encode_append(result, value, EncodeSet::userinfo);
  return result;
}

Result<std::string> canonicalize_password(std::string_view value) {
  std::string result;
  percent_encode_append(result, value, EncodeSet::userinfo);
  return result;
}

Result<std::string> canonicalize_hostname(std::string_view value, std::string_view protocol) {
  if (value.empty()) return std::string();
  if (is_plain_domain(value)) return std::string(value);
  // With no protocol the host is read as a special URL's host would be.
  Url url = Parser::dummy(protocol.empty() ? std::string_view("https") : protocol);
  if (auto error = Parser::parse_with_override(value, url, State::hostname)) {
    return failure("hostname", error);
  }
  return std::string(url.host().value_or(std::string_view()));
}

Result<std::string> canonicalize_ipv6_hostname(std::string_view value) {
  std::string result;
  result.reserve(value.size());
  for (char c : value) {
    if (!is_ascii_hex_digit(static_cast<unsigned char>(c)) && c != '[' && c != ']' && c != ':') {
      return failure("IPv6 hostname", std::nullopt);
    }
    result.push_back(ascii_lower(c));
  }
  return result;
}

Result<std::string> canonicalize_port(std::string_view value, std::string_view protocol) {
  if (value.empty()) return std::string();
  Url url = Parser::dummy(protocol);
  if (auto error = Parser::parse_with_override(value, url, State::port)) {
    return failure("port", error);
  }
  const auto port = url.port();
  return port ? std::to_string(*port) : std::string();
}

Result<std::string> canonicalize_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  if (is_plain_path(value)) return std::string(value);
  const bool leading_slash = value.front() == '/';
  std::string input = leading_slash ? std::string() : std::string("/-");
  input.append(value);
  Url url = Parser::dummy("");
  if (auto error = Parser::parse_with_override(input, url, State::path_start)) {
    return failure("pathname", error);
  }
  std::string_view path = url.path();
  if (!leading_slash) path.remove_prefix(std::min<std::size_t>(2, path.size()));
  return std::string(path);
}

Result<std::string> canonicalize_opaque_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  Url url = Parser::dummy("");
  Parser::set_opaque_path(url);
  if (auto error = Parser::parse_with_override(value, url, State::opaque_path)) {
    return failure("pathname", error);
  }
  return std::string(url.path());
}

Result<std::string> canonicalize_search(std::string_view value) {
  if (value.empty()) return std::string();
  Url url = Parser::dummy("");
  Parser::set_empty_query(url);
  if (auto error = Parser::parse_with_override(value, url, State::query)) {
    return failure("search", error);
  }
  return std::string(url.query().value_or(std::string_view()));
}

Result<std::string> canonicalize_hash(std::string_view value) {
  if (value.empty()) return std::string();
  Url url = Parser::dummy("");
  Parser::set_empty_fragment(url);
  if (auto error = Parser::parse_with_override(value, url, State::fragment)) {
    return failure("hash", error);
  }
  return std::string(url.fragment().value_or(std::string_view()));
}

}  // namespace framework::url::pattern
