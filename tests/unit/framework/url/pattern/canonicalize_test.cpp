// The component canonicalisers that URL patterns use.
#include "framework/url/pattern/canonicalize.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "framework/url/url.h"

namespace framework::url::pattern {
namespace {

struct CanonicalCase {
  Result<std::string> (*canonicalize)(std::string_view);
  const char* value;
  std::optional<std::string_view> expected;  // absent: the value is refused
};

Result<std::string> hostname(std::string_view value) {
  return canonicalize_hostname(value);
}
Result<std::string> http_port(std::string_view value) {
  return canonicalize_port(value, "http");
}
Result<std::string> any_port(std::string_view value) {
  return canonicalize_port(value);
}

TEST(Canonicalize, Components) {
  using std::nullopt;
  const CanonicalCase cases[] = {
      {canonicalize_protocol, "HTTPS", "https"},
      {canonicalize_protocol, "web+Demo", "web+demo"},
      {canonicalize_protocol, "not a scheme", nullopt},
      {canonicalize_protocol, "", ""},
      {canonicalize_username, "us er@", "us%20er%40"},
      {canonicalize_password, "p:w", "p%3Aw"},
      {hostname, "EXAMPLE.com", "example.com"},
      {hostname, "caf\xC3\xA9.com", "xn--caf-dma.com"},
      {hostname, "bad hostname", nullopt},
      {hostname, "bad%hostname", nullopt},
      {hostname, "bad:hostname", nullopt},
      {hostname, "bad/hostname", "bad"},
      {hostname, "bad\\hostname", "bad"},
      {hostname, "bad\nhostname", "badhostname"},
      {hostname, "[::AB:1]", "[::ab:1]"},
      {canonicalize_ipv6_hostname, "[::AB]", "[::ab]"},
      {canonicalize_ipv6_hostname, "[::xy]", nullopt},
      {http_port, "80", ""},
      {http_port, "8080", "8080"},
      {http_port, "100000", nullopt},
      {http_port, "80 ", ""},
      {http_port, "x", nullopt},
      {any_port, "80", "80"},
      {canonicalize_pathname, "/a/./b/../c", "/a/c"},
      {canonicalize_pathname, "foo bar", "foo%20bar"},
      {canonicalize_pathname, "/a?b#c", "/a%3Fb%23c"},
      {canonicalize_pathname, "caf\xC3\xA9", "caf%C3%A9"},
      {canonicalize_opaque_pathname, "x y", "x y"},
      {canonicalize_search, "a=b c&d='#", "a=b%20c&d='%23"},
      {canonicalize_hash, "a b`#", "a%20b%60#"},
  };
  for (const auto& c : cases) {
    auto result = c.canonicalize(c.value);
    if (!c.expected) {
      EXPECT_FALSE(result.ok()) << c.value << " gave " << *result;
    } else {
      ASSERT_TRUE(result.ok()) << c.value << ": " << result.error();
      EXPECT_EQ(*result, *c.expected) << c.value;
    }
  }
}

// What the URL parser makes of a whole address around the value: the canonicalisers read
// plain values without it, and must agree with it on every one of them.
std::optional<std::string> scheme_of(std::string_view value) {
  auto url = parse(std::string(value) + "://h/");
  return url ? std::optional<std::string>(url->scheme()) : std::nullopt;
}
std::optional<std::string> host_of(std::string_view value, std::string_view scheme) {
  auto url = parse(std::string(scheme) + "://" + std::string(value) + "/");
  if (!url) return std::nullopt;
  return std::string(url->host().value_or(""));
}
std::optional<std::string> path_of(std::string_view value) {
  auto url = parse("https://h" + std::string(value));
  return url ? std::optional<std::string>(url->path()) : std::nullopt;
}
std::optional<std::string> got(const Result<std::string>& result) {
  return result ? std::optional<std::string>(*result) : std::nullopt;
}

TEST(Canonicalize, AgreesWithTheUrlParserOnPlainAndNearlyPlainValues) {
  for (const char* scheme : {"https", "http", "a+b-c.d", "x1", "HTTPS", "1x", "a_b", "-a"}) {
    EXPECT_EQ(got(canonicalize_protocol(scheme)), scheme_of(scheme)) << scheme;
  }
  for (const char* host : {"example.com",
                           ".example.com",
                           "example.com.",
                           "a--b.example",
                           "x-1.y-2",
                           "localhost",
                           "xn--caf-dma.com",
                           "a.xn--caf-dma",
                           "xn--zz.example",
                           "a.b1",
                           "a.1b",
                           "1.2.3.4",
                           "0x7f.1",
                           "a.0x1f",
                           "a.0x",
                           "a.09",
                           "999999999999",
                           "a..b",
                           "..",
                           "Example.com"}) {
    EXPECT_EQ(got(canonicalize_hostname(host)), host_of(host, "https")) << host;
    EXPECT_EQ(got(canonicalize_hostname(host, "sc")), host_of(host, "sc")) << host;
  }
  for (const char* path : {"/", "/a/b", "//", "/a:b@c", "/A~_-!$&'()*+,;=", "/a/./b", "/a/../b",
                           "/%2e/x", "/a%2Fb", "/a|b", "/a b", "/caf\xC3\xA9"}) {
    EXPECT_EQ(got(canonicalize_pathname(path)), path_of(path)) << path;
  }
}

}  // namespace
}  // namespace framework::url::pattern
