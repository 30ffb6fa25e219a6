// The component canonicalisers that URL patterns use.
#include "framework/url/pattern/canonicalize.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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

}  // namespace
}  // namespace framework::url::pattern
