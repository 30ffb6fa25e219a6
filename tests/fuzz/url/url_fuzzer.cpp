// Arbitrary bytes through the parser, with and without a base: a parse that succeeds must
// serialise to text that parses back to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "framework/url/glob.h"
#include "framework/url/pattern/canonicalize.h"
#include "framework/url/url.h"

namespace {

using framework::url::Url;

constexpr std::string_view kBases[] = {
    "https://user:pw@example.com:8443/a/b/c?q#f",
    "file:///C:/dir/file",
    "file://host/share/x",
    "sc://host/p/q",
    "mailto:someone@example.com",
    "web+demo:/.//p/q",
    "http://[::1]/",
};

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
  }
}

void check_round_trip(const Url& url) {
  auto again = framework::url::parse(url.href());
  require(again.ok(), "serialisation does not parse");
  require(again->href() == url.href(), "serialisation is not stable");
  require(again->scheme() == url.scheme(), "scheme changed");
  require(again->username() == url.username(), "username changed");
  require(again->password() == url.password(), "password changed");
  require(again->host() == url.host(), "host changed");
  require(again->port() == url.port(), "port changed");
  require(again->path() == url.path(), "path changed");
  require(again->query() == url.query(), "query changed");
  require(again->fragment() == url.fragment(), "fragment changed");
  require(again->has_opaque_path() == url.has_opaque_path(), "opaque path changed");
  require(url.href().substr(0, url.scheme().size() + 1) == std::string(url.scheme()) + ":",
          "href does not start with the scheme");
}

// A host made only of the characters a plain domain can hold: the hostname canonicaliser reads
// some such hosts without the parser, and must give what the parser gives for a whole address.
void check_plain_host(std::string_view input) {
  if (input.empty() ||
      input.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789.-") != std::string_view::npos) {
    return;
  }
  auto canonical = framework::url::pattern::canonicalize_hostname(input);
  auto url = framework::url::parse("https://" + std::string(input) + "/");
  require(canonical.ok() == url.ok(), "hostname canonicaliser and parser disagree on failure");
  if (url.ok()) require(*canonical == url->host().value_or(""), "hostname canonical form differs");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

  std::string_view input = rest;
  std::optional<Url> base;
  if (mode & 1) {
    // Base from the input itself: the text before the first NUL.
    const std::size_t split = rest.find('\0');
    if (split != std::string_view::npos) {
      auto parsed = framework::url::parse(rest.substr(0, split));
      if (parsed.ok()) base = *parsed;
      input = rest.substr(split + 1);
    }
  } else if (mode & 2) {
    auto parsed = framework::url::parse(kBases[(mode >> 2) % std::size(kBases)]);
    require(parsed.ok(), "fixed base does not parse");
    base = *parsed;
  }

  const auto outcome = framework::url::parse_detailed(input, base ? &*base : nullptr);
  if (outcome.url) {
    check_round_trip(*outcome.url);
  } else {
    require(!framework::url::message(outcome.error).empty(), "failure without a message");
  }

  if (mode & 0x80) {
    (void)framework::url::pattern::canonicalize_protocol(input);
    (void)framework::url::pattern::canonicalize_username(input);
    (void)framework::url::pattern::canonicalize_hostname(input);
    check_plain_host(input);
    (void)framework::url::pattern::canonicalize_hostname(input, "sc");
    (void)framework::url::pattern::canonicalize_hostname(input, "file");
    (void)framework::url::pattern::canonicalize_ipv6_hostname(input);
    (void)framework::url::pattern::canonicalize_port(input, "https");
    (void)framework::url::pattern::canonicalize_pathname(input);
    (void)framework::url::pattern::canonicalize_opaque_pathname(input);
    (void)framework::url::pattern::canonicalize_search(input);
    (void)framework::url::pattern::canonicalize_hash(input);
    auto glob = framework::url::Glob::compile(input);
    if (glob.ok()) {
      (void)glob->matches(rest);
      require(glob->matches(std::string_view()) == glob->matches(""), "empty label differs");
    }
  }
  return 0;
}
