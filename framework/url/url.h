// A parsed address: URL Standard, "concept-url"
// One serialisation buffer plus component offsets; every getter is a view into it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/base/result.h"

namespace framework::url {

// The failures a parse can report, each with one fixed message (see `message`).
enum class ParseError : std::uint8_t {
  empty_host,                               // "empty host"
  invalid_international_domain_name,        // "invalid international domain name"
  invalid_port,                             // "invalid port number"
  invalid_ipv4,                             // "invalid IPv4 address"
  invalid_ipv6,                             // "invalid IPv6 address"
  invalid_domain_character,                 // "invalid domain character"
  relative_url_without_base,                // "relative URL without a base"
  relative_url_with_cannot_be_a_base_base,  // "relative URL with a cannot-be-a-base base"
  overflow,                                 // "URLs more than 4 GB are not supported"
};

std::string_view message(ParseError error);

class Url {
 public:
  Url() = default;

  std::string_view href() const;                     // the serialisation
  std::string_view scheme() const;                   // lower-cased, without ":"
  std::string_view username() const;                 // percent-encoded, may be empty
  std::string_view password() const;                 // percent-encoded, may be empty
  std::optional<std::string_view> host() const;      // serialised host; absent when null
  std::optional<std::uint16_t> port() const;         // absent when none or the scheme's default
  std::string_view path() const;                     // serialised path (opaque or segments)
  std::optional<std::string_view> query() const;     // without "?"; absent when null
  std::optional<std::string_view> fragment() const;  // without "#"; absent when null
  bool has_opaque_path() const;
  bool is_special() const;

  // URL Standard, "concept-url-origin", serialised ("null" when opaque).
  std::string origin() const;

  friend bool operator==(const Url& a, const Url& b) { return a.href() == b.href(); }

 private:
  friend class Parser;
  static constexpr std::uint32_t npos = 0xFFFFFFFFu;

  std::uint32_t path_end() const;

  // href_ is scheme ":" ["//" [username [":" password] "@"] host [":" port]] ["/."] path
  // ["?" query] ["#" fragment]; the offsets below mark where each part starts or ends.
  std::string href_;
  std::uint32_t scheme_end_ = 0;    // the ":" after the scheme
  std::uint32_t username_end_ = 0;  // ":" before the password, "@", or host_start_
  std::uint32_t host_start_ = 0;
  std::uint32_t host_end_ = 0;
  std::uint32_t path_start_ = 0;
  std::uint32_t query_start_ = npos;     // the "?"
  std::uint32_t fragment_start_ = npos;  // the "#"
  std::int32_t port_ = -1;
  bool has_host_ = false;
  bool has_opaque_path_ = false;
  bool is_special_ = false;
};
// The basic URL parser, with no state override. `base` may be null.
[[nodiscard]] Result<Url> parse(std::string_view input, const Url* base = nullptr);
// Same, but keeps the failure as its enumerator.
struct ParseOutcome {
  std::optional<Url> url;
  ParseError error{};
};
[[nodiscard]] ParseOutcome parse_detailed(std::string_view input, const Url* base = nullptr);

}  // namespace framework::url
