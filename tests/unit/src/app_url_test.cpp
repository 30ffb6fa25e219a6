#include "src/app_url.h"

#include <gtest/gtest.h>

namespace {

using brm::parse_app_url;
using brm::resolve_app_url;
using brm::same_origin;

TEST(AppUrl, TheTakenTextIsTrimmedAndLosesEveryTrailingSlash) {
  struct Case {
    std::optional<std::string> env;
    std::string app_url;
  } cases[] = {
      {"http://localhost:3000/app///", "http://localhost:3000/app"},
      {"  https://example.test/  ", "https://example.test"},
      {"http://localhost:3000 /", "http://localhost:3000 "},  // the space stays
      {"///", ""},
      {"   ", "https://brindlemarsh.app"},
      {"", "https://brindlemarsh.app"},
      {std::nullopt, "https://brindlemarsh.app"},
      {std::string("http://a/\xFF"), "https://brindlemarsh.app"},  // not Unicode text
  };
  for (const auto& c : cases) EXPECT_EQ(resolve_app_url(c.env), c.app_url);
}

TEST(AppUrl, TheCheckGivesOneOfTwoTexts) {
  struct Case {
    std::string text;
    std::string error;  // empty: accepted
  } cases[] = {
      {"https://", "Invalid BRM_DESKTOP_APP_URL: empty host"},
      {"localhost", "Invalid BRM_DESKTOP_APP_URL: relative URL without a base"},
      {"", "Invalid BRM_DESKTOP_APP_URL: relative URL without a base"},
      {"http://localhost:70000", "Invalid BRM_DESKTOP_APP_URL: invalid port number"},
      {"http://a b", "Invalid BRM_DESKTOP_APP_URL: invalid domain character"},
      {"http://[::1", "Invalid BRM_DESKTOP_APP_URL: invalid IPv6 address"},
      {"http://1.2.3.4.5", "Invalid BRM_DESKTOP_APP_URL: invalid IPv4 address"},
      {"localhost:3000", "App URL must use http or https"},
      {"ftp://localhost", "App URL must use http or https"},
      {"file:///tmp/x", "App URL must use http or https"},
      {"HTTPS://LOCALHOST", ""},
      {"http://localhost:3000 ", ""},
  };
  for (const auto& c : cases) {
    auto parsed = parse_app_url(c.text);
    EXPECT_EQ(parsed.ok() ? std::string() : parsed.error(), c.error) << c.text;
  }
  auto upper = parse_app_url("HTTPS://LOCALHOST");
  EXPECT_EQ(upper->scheme(), "https");
  EXPECT_EQ(upper->host(), "localhost");
}

TEST(AppUrl, SameOriginComparesSchemeHostAndPortOnly) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"http://localhost:80", "http://localhost/page", true},
      {"https://h", "https://h:443/x", true},
      {"http://localhost:3000", "HTTP://LOCALHOST:3000/Page", true},
      {"http://localhost:3000", "http://user:pw@localhost:3000/?q#f", true},
      {"http://localhost:3000", "http://localhost:3001", false},
      {"http://localhost:3000", "https://localhost:3000", false},
      {"http://localhost", "http://127.0.0.1", false},
      {"http://h", "mailto:x@h", false},  // one host absent
      {"mailto:a", "mailto:b", true},     // both absent, no ports
      {"http://h:8080", "http://h", false},
  };
  for (const auto& c : cases) {
    auto a = framework::url::parse(c.a).value();
    auto b = framework::url::parse(c.b).value();
    EXPECT_EQ(same_origin(a, b), c.same) << c.a << " vs " << c.b;
    EXPECT_EQ(same_origin(b, a), c.same) << c.b << " vs " << c.a;
  }
}

}  // namespace
