#include "framework/url/url.h"

#include "framework/url/parser.h"

namespace framework::url {

std::string_view message(ParseError error) {
  switch (error) {
    case ParseError::empty_host:
      return "empty host";
    case ParseError::invalid_international_domain_name:
      return "invalid international domain name";
    case ParseError::invalid_port:
      return "invalid port number";
    case ParseError::invalid_ipv4:
      return "invalid IPv4 address";
    case ParseError::invalid_ipv6:
      return "invalid IPv6 address";
    case ParseError::invalid_domain_character:
      return "invalid domain character";
    case ParseError::relative_url_without_base:
      return "relative URL without a base";
    case ParseError::relative_url_with_cannot_be_a_base_base:
      return "relative URL with a cannot-be-a-base base";
    case ParseError::overflow:
      return "URLs more than 4 GB are not supported";
  }
  return "invalid URL";
}

std::uint32_t Url::path_end() const {
  if (query_start_ != npos) return query_start_;
  if (fragment_start_ != npos) return fragment_start_;
  return static_cast<std::uint32_t>(href_.size());
}

std::string_view Url::href() const {
  return href_;
}

std::string_view Url::scheme() const {
  return std::string_view(href_).substr(0, scheme_end_);
}

std::string_view Url::username() const {
  if (!has_host_) return {};
  const std::uint32_t start = scheme_end_ + 3;
  return std::string_view(href_).substr(start, username_end_ - start);
}

std::string_view Url::password() const {
  if (!has_host_ || username_end_ >= host_start_ || href_[username_end_] != ':') return {};
  return std::string_view(href_).substr(username_end_ + 1, host_start_ - username_end_ - 2);
}

std::optional<std::string_view> Url::host() const {
  if (!has_host_) return std::nullopt;
  return std::string_view(href_).substr(host_start_, host_end_ - host_start_);
}

std::optional<std::uint16_t> Url::port() const {
  if (port_ < 0) return std::nullopt;
  return static_cast<std::uint16_t>(port_);
}

std::string_view Url::path() const {
  return std::string_view(href_).substr(path_start_, path_end() - path_start_);
}

std::optional<std::string_view> Url::query() const {
  if (query_start_ == npos) return std::nullopt;
  const std::uint32_t end =
      fragment_start_ != npos ? fragment_start_ : static_cast<std::uint32_t>(href_.size());
  return std::string_view(href_).substr(query_start_ + 1, end - query_start_ - 1);
}

std::optional<std::string_view> Url::fragment() const {
  if (fragment_start_ == npos) return std::nullopt;
  return std::string_view(href_).substr(fragment_start_ + 1);
}

bool Url::has_opaque_path() const {
  return has_opaque_path_;
}

bool Url::is_special() const {
  return is_special_;
}

std::string Url::origin() const {
  const std::string_view s = scheme();
  if (s == "blob") {
    auto inner = parse(path());
    if (inner && (inner->scheme() == "http" || inner->scheme() == "https")) {
      return inner->origin();
    }
    return "null";
  }
  if (!is_special_ || s == "file") return "null";
  std::string result(s);
  result.append("://");
  result.append(href_, host_start_, path_start_ - host_start_);
  return result;
}

ParseOutcome parse_detailed(std::string_view input, const Url* base) {
  ParseOutcome outcome;
  Url url;
  if (auto error = Parser::parse(input, base, url)) {
    outcome.error = *error;
  } else {
    outcome.url = std::move(url);
  }
  return outcome;
}

Result<Url> parse(std::string_view input, const Url* base) {
  Url url;
  if (auto error = Parser::parse(input, base, url)) return make_error(std::string(message(*error)));
  return url;
}

}  // namespace framework::url
