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

}  // namespace

Result<std::string> canonicalize_protocol(std::string_view value) {
  if (value.empty()) return std::string();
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
