// The pattern object itself: options, regexp groups, errors, and the cost of a check.
#include "framework/url/pattern/url_pattern.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "framework/acl/remote_url_pattern.h"
#include "framework/url/url.h"
#include "tests/support/allocation_counter.h"

namespace framework::url::pattern {
namespace {

TEST(UrlPattern, ReportsRegexpGroups) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.com/:id", false},      {"https://example.com/*", false},
      {"https://example.com/:id(\\d+)", true}, {"https://(www|api).example.com/", true},
      {"https://example.com/(.*)", false},  // the same as "*"
  };
  for (const auto& [input, expected] : cases) {
    Result<UrlPattern> pattern = UrlPattern::create(input, std::nullopt);
    ASSERT_TRUE(pattern) << input;
    EXPECT_EQ(pattern->has_regexp_groups(), expected) << input;
  }
}

TEST(UrlPattern, AnInvalidRegexpGroupFailsConstructionWithAMessage) {
  PatternInit init;
  init.pathname = "/([a-)";
  Result<UrlPattern> pattern = UrlPattern::create(init);
  ASSERT_FALSE(pattern);
  EXPECT_NE(pattern.error().find("invalid regular expression"), std::string::npos)
      << pattern.error();
}

TEST(UrlPattern, DeeplyNestedRegexpGroupFailsConstructionInsteadOfTheStack) {
  std::string nested = "https://example.com/(";
  for (int i = 0; i < 20'000; ++i) nested += "(?:";
  nested += "a";
  nested += std::string(20'001, ')');
  Result<UrlPattern> pattern = UrlPattern::create(nested, std::nullopt);
  ASSERT_FALSE(pattern);
  EXPECT_NE(pattern.error().find("parentheses are too deeply nested"), std::string::npos)
      << pattern.error().substr(0, 200);
}

TEST(UrlPattern, IgnoreCaseAppliesToPathSearchAndHash) {
  PatternInit init;
  init.protocol = "https";
  init.hostname = "example.com";
  init.pathname = "/Docs/*";
  init.search = "Q";
  init.hash = "F";
  Result<UrlPattern> caseless = UrlPattern::create(init, {true});
  Result<UrlPattern> sensitive = UrlPattern::create(init);
  ASSERT_TRUE(caseless && sensitive);
  EXPECT_TRUE(caseless->test(std::string_view("https://EXAMPLE.com/docs/x?q#f")));
  EXPECT_FALSE(sensitive->test(std::string_view("https://example.com/docs/x?Q#F")));
  EXPECT_FALSE(sensitive->test(std::string_view("https://example.com/Docs/x?q#F")));
  EXPECT_TRUE(sensitive->test(std::string_view("https://EXAMPLE.com/Docs/x?Q#F")));
}

TEST(UrlPattern, ExecOfAParsedAddressNamesItsGroups) {
  Result<UrlPattern> pattern =
      UrlPattern::create("https://:tenant.example.com/calls/:id(\\d+)", std::nullopt);
  Result<Url> url = parse("https://acme.example.com/calls/42?x");
  ASSERT_TRUE(pattern && url);
  const std::optional<MatchResult> match = pattern->exec(*url);
  ASSERT_TRUE(match);
  EXPECT_EQ(match->hostname.groups, (GroupList{{"tenant", "acme"}}));
  EXPECT_EQ(match->pathname.groups, (GroupList{{"id", "42"}}));
  EXPECT_EQ(match->search.input, "x");
  EXPECT_FALSE(pattern->exec(std::string_view("https://acme.example.com/calls/x")));
}

// Fixed text and one wildcard match without the regular expression; case-insensitive
// patterns go through it. Both report the same groups.
TEST(UrlPattern, ExecNamesTheGroupsOfShortCutAndExpressionComponentsAlike) {
  struct Case {
    const char* pathname;
    bool ignore_case;
    const char* address;
    GroupList groups;
  };
  const Case cases[] = {
      {"/files/:rest(.*)", false, "https://e.com/files/a/b", {{"rest", "a/b"}}},
      {"/files/:rest(.*)", true, "https://e.com/FILES/a/b", {{"rest", "a/b"}}},
      {"/files/*.txt", false, "https://e.com/files/a.txt", {{"0", "a"}}},
      {"/files/*.txt", true, "https://e.com/files/a.TXT", {{"0", "a"}}},
      {"/files", false, "https://e.com/files", {}},
      {"/files/\\:name", false, "https://e.com/files/:name", {}},  // pattern string escapes
      {"/files/\\:name", true, "https://e.com/Files/:name", {}},
  };
  for (const Case& c : cases) {
    PatternInit init;
    init.pathname = c.pathname;
    Result<UrlPattern> pattern = UrlPattern::create(init, {c.ignore_case});
    ASSERT_TRUE(pattern) << c.pathname;
    const std::optional<MatchResult> match = pattern->exec(std::string_view(c.address));
    ASSERT_TRUE(match) << c.pathname << " " << c.address;
    EXPECT_EQ(match->pathname.groups, c.groups) << c.pathname << " " << c.address;
  }
}

TEST(UrlPattern, InvalidUtf8DecodesAsTheUrlParserDecodesIt) {
  // "\xEF\x84" is one maximal invalid subpart: one U+FFFD, not two.
  PatternInit init;
  init.protocol = "https";
  init.pathname = "/a\xEF\x84z";
  Result<UrlPattern> pattern = UrlPattern::create(init);
  ASSERT_TRUE(pattern);
  EXPECT_EQ(pattern->pathname(), "/a%EF%BF%BDz");
  const std::string_view address = "https://example.com/a\xEF\x84z";
  Result<Url> url = parse(address);
  ASSERT_TRUE(url);
  EXPECT_TRUE(pattern->test(*url));
  EXPECT_TRUE(pattern->test(address));
}

std::vector<UrlPattern> six_patterns() {
  std::vector<UrlPattern> patterns;
  for (const char* text :
       {"https://brindlemarsh.app/*", "https://*.brindlemarsh.app/*",
        "https://brindlemarsh-*.previews.brindlemarsh.dev/*",
        "https://brindlemarsh-web-*.previews.brindlemarsh.dev/*", "http://localhost:*",
        "http://127.0.0.1:*", "https://example.com/:id(\\d+)"}) {
    Result<UrlPattern> pattern = acl::compile_remote_pattern(text);
    if (!pattern) std::abort();
    patterns.push_back(std::move(pattern.value()));
  }
  return patterns;
}

TEST(UrlPattern, CheckingAParsedAddressAllocatesNothing) {
  const std::vector<UrlPattern> patterns = six_patterns();
  std::vector<Url> urls;
  for (const char* text : {"https://a.b.brindlemarsh.app/x?y#z", "http://127.0.0.1:8080/",
                           "https://example.com/42", "https://example.org/"}) {
    urls.push_back(parse(text).value());
  }
  for (const UrlPattern& p : patterns) (void)p.test(urls[0]);  // per-thread match data
  int admitted = 0;
  const std::size_t before = runtime::test::thread_allocations();
  for (const Url& url : urls) {
    for (const UrlPattern& p : patterns) admitted += p.test(url) ? 1 : 0;
  }
  EXPECT_EQ(runtime::test::thread_allocations() - before, 0u);
  EXPECT_EQ(admitted, 3);
}

TEST(UrlPattern, ChecksFromManyThreadsAgree) {
  const std::vector<UrlPattern> patterns = six_patterns();
  const Url hit = parse("https://example.com/42").value();
  const Url miss = parse("https://example.com/4x2").value();
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        if (!patterns[6].test(hit) || patterns[6].test(miss)) ++wrong;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace framework::url::pattern
