// The parsed address as the shell reads it, the failure messages and the scheme facts.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <optional>
#include <string>

#include "framework/url/scheme.h"
#include "framework/url/url.h"

namespace framework::url {
namespace {

struct FailureCase {
  const char* input;
  const char* base;
  const char* message;
};

TEST(UrlParse, FailureMessages) {
  const FailureCase cases[] = {
      {"https://", nullptr, "empty host"},
      {"http://user:pass@/path", nullptr, "empty host"},
      {"http://:80/", nullptr, "empty host"},
      {"file://user@host/", nullptr, "invalid domain character"},
      {"https://\u200D.example/", nullptr, "invalid international domain name"},
      {"https://\xD9\x8A"
       "a/",
       nullptr, "invalid international domain name"},
      {"https://%C2%AD/", nullptr, "invalid international domain name"},
      {"https://xn--a.\xC3\x9F/", nullptr, "invalid international domain name"},
      {"http://localhost:70000", nullptr, "invalid port number"},
      {"http://example.com:8x/", nullptr, "invalid port number"},
      {"http://example.com:-1/", nullptr, "invalid port number"},
      {"http://example.com:99999999999999999999/", nullptr, "invalid port number"},
      {"http://1.2.3.256/", nullptr, "invalid IPv4 address"},
      {"http://0x100000000/", nullptr, "invalid IPv4 address"},
      {"http://1.2.3.4.5/", nullptr, "invalid IPv4 address"},
      {"http://example.09/", nullptr, "invalid IPv4 address"},
      {"http://[::1/", nullptr, "invalid IPv6 address"},
      {"http://[1:2:3:4:5:6:7:8:9]/", nullptr, "invalid IPv6 address"},
      {"http://[::1.2.3.]/", nullptr, "invalid IPv6 address"},
      {"http://[1::2::3]/", nullptr, "invalid IPv6 address"},
      {"http://exa mple.com/", nullptr, "invalid domain character"},
      {"http://a<b/", nullptr, "invalid domain character"},
      {"http://a%00b/", nullptr, "invalid domain character"},
      {"http://a%25b/", nullptr, "invalid domain character"},
      {"foo://a^b/", nullptr, "invalid domain character"},
      {"localhost", nullptr, "relative URL without a base"},
      {"", nullptr, "relative URL without a base"},
      {"//example.com/", nullptr, "relative URL without a base"},
      {"/path", nullptr, "relative URL without a base"},
      {"other", "mailto:someone@example.com", "relative URL with a cannot-be-a-base base"},
      {"?query", "data:text/plain,hello", "relative URL with a cannot-be-a-base base"},
  };
  for (const auto& c : cases) {
    std::optional<Url> base;
    if (c.base != nullptr) base = *parse(c.base);
    auto result = parse(c.input, base ? &*base : nullptr);
    ASSERT_FALSE(result.ok()) << c.input << " parsed as " << result->href();
    EXPECT_EQ(result.error(), c.message) << c.input;
  }
}

TEST(UrlParse, OverFourGigabytesIsRefusedBeforeReading) {
  const std::size_t size = std::size_t{1} << 32;
  void* memory = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  // PROT_NONE: touching any byte would crash, so the size check must come first.
  const auto outcome = parse_detailed(std::string_view(static_cast<const char*>(memory), size));
  munmap(memory, size);
  EXPECT_FALSE(outcome.url.has_value());
  EXPECT_EQ(outcome.error, ParseError::overflow);
  EXPECT_EQ(message(outcome.error), "URLs more than 4 GB are not supported");
}

struct ComponentCase {
  const char* input;
  const char* href;
  const char* scheme;
  std::optional<std::string_view> host;
  std::optional<std::uint16_t> port;
  const char* path;
  std::optional<std::string_view> query;
  std::optional<std::string_view> fragment;
};

TEST(UrlParse, Components) {
  using std::nullopt;
  const ComponentCase cases[] = {
      {"HTTPS://LOCALHOST", "https://localhost/", "https", "localhost", nullopt, "/", nullopt,
       nullopt},
      {"https://example.com:443/a", "https://example.com/a", "https", "example.com", nullopt, "/a",
       nullopt, nullopt},
      {"http://example.com:0080/", "http://example.com/", "http", "example.com", nullopt, "/",
       nullopt, nullopt},
      {"http://example.com:8080", "http://example.com:8080/", "http", "example.com", 8080, "/",
       nullopt, nullopt},
      {"https://example.com:80/", "https://example.com:80/", "https", "example.com", 80, "/",
       nullopt, nullopt},
      {"https://h/?#", "https://h/?#", "https", "h", nullopt, "/", "", ""},
      {"https://h/p?q=1#f", "https://h/p?q=1#f", "https", "h", nullopt, "/p", "q=1", "f"},
      {"http://[0:0::1]:81/", "http://[::1]:81/", "http", "[::1]", 81, "/", nullopt, nullopt},
      {"http://0x7f.1/", "http://127.0.0.1/", "http", "127.0.0.1", nullopt, "/", nullopt, nullopt},
      {"http://B\xC3\xBC"
       "cher.de/",
       "http://xn--bcher-kva.de/", "http", "xn--bcher-kva.de", nullopt, "/", nullopt, nullopt},
      {"mailto:a@b", "mailto:a@b", "mailto", nullopt, nullopt, "a@b", nullopt, nullopt},
      {"file:///C|/x/../y", "file:///C:/y", "file", "", nullopt, "/C:/y", nullopt, nullopt},
      {"web+demo:/.//not-a-host/", "web+demo:/.//not-a-host/", "web+demo", nullopt, nullopt,
       "//not-a-host/", nullopt, nullopt},
  };
  for (const auto& c : cases) {
    auto url = parse(c.input);
    ASSERT_TRUE(url.ok()) << c.input << ": " << url.error();
    EXPECT_EQ(url->href(), c.href) << c.input;
    EXPECT_EQ(url->scheme(), c.scheme) << c.input;
    EXPECT_EQ(url->host(), c.host) << c.input;
    EXPECT_EQ(url->port(), c.port) << c.input;
    EXPECT_EQ(url->path(), c.path) << c.input;
    EXPECT_EQ(url->query(), c.query) << c.input;
    EXPECT_EQ(url->fragment(), c.fragment) << c.input;
  }
}

TEST(UrlParse, Credentials) {
  auto url = parse("https://us%65r:p@ss:w@example.com/");
  ASSERT_TRUE(url.ok());
  EXPECT_EQ(url->username(), "us%65r");
  EXPECT_EQ(url->password(), "p%40ss%3Aw");
  EXPECT_EQ(url->host(), "example.com");
  EXPECT_EQ(url->href(), "https://us%65r:p%40ss%3Aw@example.com/");

  auto only_password = parse("https://:secret@example.com/");
  ASSERT_TRUE(only_password.ok());
  EXPECT_EQ(only_password->username(), "");
  EXPECT_EQ(only_password->password(), "secret");
}

TEST(UrlParse, RelativeResolutionKeepsBaseParts) {
  auto base = parse("https://user:pw@example.com:8443/a/b/c?q#f");
  ASSERT_TRUE(base.ok());
  const struct {
    const char* input;
    const char* href;
  } cases[] = {
      {"", "https://user:pw@example.com:8443/a/b/c?q"},
      {"#g", "https://user:pw@example.com:8443/a/b/c?q#g"},
      {"?z", "https://user:pw@example.com:8443/a/b/c?z"},
      {"d", "https://user:pw@example.com:8443/a/b/d"},
      {"../../../../x", "https://user:pw@example.com:8443/x"},
      {"/x", "https://user:pw@example.com:8443/x"},
      {"//other/x", "https://other/x"},
      {"\\\\other\\x", "https://other/x"},
  };
  for (const auto& c : cases) {
    auto url = parse(c.input, &*base);
    ASSERT_TRUE(url.ok()) << c.input;
    EXPECT_EQ(url->href(), c.href) << c.input;
    EXPECT_EQ(url->port(), c.href == std::string_view("https://other/x")
                               ? std::nullopt
                               : std::optional<std::uint16_t>(8443));
  }
}

TEST(UrlParse, DetailedOutcomeCarriesTheEnumerator) {
  const auto bad = parse_detailed("http://[::1");
  EXPECT_FALSE(bad.url.has_value());
  EXPECT_EQ(bad.error, ParseError::invalid_ipv6);
  const auto good = parse_detailed("http://[::1]");
  ASSERT_TRUE(good.url.has_value());
  EXPECT_EQ(good.url->host(), "[::1]");
}

TEST(UrlParse, OriginOfSchemes) {
  const struct {
    const char* input;
    const char* origin;
  } cases[] = {
      {"https://example.com:443/x", "https://example.com"},
      {"http://example.com:81/x", "http://example.com:81"},
      {"blob:https://example.com/uuid", "https://example.com"},
      {"blob:ftp://example.com/uuid", "null"},
      {"file:///etc", "null"},
      {"brindlemarsh://devtools", "null"},
  };
  for (const auto& c : cases) {
    auto url = parse(c.input);
    ASSERT_TRUE(url.ok()) << c.input;
    EXPECT_EQ(url->origin(), c.origin) << c.input;
  }
}

TEST(Scheme, SpecialSchemesAndTheirPorts) {
  EXPECT_TRUE(is_special_scheme("https"));
  EXPECT_TRUE(is_special_scheme("file"));
  EXPECT_FALSE(is_special_scheme("HTTPS"));
  EXPECT_FALSE(is_special_scheme("brindlemarsh"));
  EXPECT_EQ(default_port("http"), 80);
  EXPECT_EQ(default_port("wss"), 443);
  EXPECT_EQ(default_port("ftp"), 21);
  EXPECT_EQ(default_port("file"), -1);
  EXPECT_EQ(default_port("gopher"), -1);
}

}  // namespace
}  // namespace framework::url
