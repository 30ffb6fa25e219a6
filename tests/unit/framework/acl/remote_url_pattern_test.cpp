// The widened remote grants and the six patterns of the access table.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "framework/acl/remote_url_pattern.h"
#include "framework/url/url.h"

namespace framework::acl {
namespace {

using url::parse;
using url::Url;
using url::pattern::GroupList;
using url::pattern::MatchResult;
using url::pattern::UrlPattern;

// The same six strings, in the same order, as the access table's remote grants.
constexpr std::array<const char*, 6> kRemotePatterns = {
    "https://brindlemarsh.app/*",
    "https://*.brindlemarsh.app/*",
    "https://brindlemarsh-*.previews.brindlemarsh.dev/*",
    "https://brindlemarsh-web-*.previews.brindlemarsh.dev/*",
    "http://localhost:*",
    "http://127.0.0.1:*",
};

// The input to compile_remote_pattern and the pathname, search and hash patterns expected after
// widening.
struct WideningCase {
  const char* input;
  const char* pathname;
  const char* search;
  const char* hash;
};

// An absent or "/" path and an absent or empty query or fragment each become "*"; given parts
// stay, so "/x?#top" keeps "/x" and "top" and widens only the search.
TEST(RemotePattern, WidensAbsentOrEmptyQueryFragmentAndRootPath) {
  const WideningCase cases[] = {
      {"https://brindlemarsh.app", "*", "*", "*"},
      {"https://brindlemarsh.app/", "*", "*", "*"},
      {"https://brindlemarsh.app/?", "*", "*", "*"},
      {"https://brindlemarsh.app/#", "*", "*", "*"},
      {"https://brindlemarsh.app?#", "*", "*", "*"},
      {"https://brindlemarsh.app/*", "/*", "*", "*"},
      {"https://brindlemarsh.app/calls/*", "/calls/*", "*", "*"},
      {"https://brindlemarsh.app/x?a=1#top", "/x", "a=1", "top"},
      {"https://brindlemarsh.app/x?#top", "/x", "*", "top"},
      {"http://localhost:*", "*", "*", "*"},
  };
  for (const WideningCase& c : cases) {
    SCOPED_TRACE(c.input);
    Result<UrlPattern> pattern = compile_remote_pattern(c.input);
    ASSERT_TRUE(pattern) << pattern.error();
    EXPECT_EQ(pattern->pathname(), c.pathname);
    EXPECT_EQ(pattern->search(), c.search);
    EXPECT_EQ(pattern->hash(), c.hash);
  }
}

// The other five components must come out as UrlPattern::create gives them, so the widening
// touches only path, query and fragment.
TEST(RemotePattern, LeavesTheOtherComponentsAsTheStandardParsesThem) {
  Result<UrlPattern> widened = compile_remote_pattern("https://brindlemarsh.app/");
  Result<UrlPattern> plain = UrlPattern::create("https://brindlemarsh.app/", std::nullopt);
  ASSERT_TRUE(widened && plain);
  EXPECT_EQ(plain->pathname(), "/");  // what the widening exists for
  for (const auto& [got, want] : std::vector<std::pair<std::string_view, std::string_view>>{
           {widened->protocol(), plain->protocol()},
           {widened->username(), plain->username()},
           {widened->password(), plain->password()},
           {widened->hostname(), plain->hostname()},
           {widened->port(), plain->port()}}) {
    EXPECT_EQ(got, want);
  }
  // An empty port pattern matches only the scheme's default port, which is why ":8443" is refused
  // below and ":443" admitted.
  EXPECT_EQ(widened->port(), "");  // no port given: the default port only
}

TEST(RemotePattern, RejectsRelativeAndMalformedStrings) {
  // Two relative inputs, an unclosed regexp group and an unclosed brace; each must fail with a
  // non-empty error.
  for (const char* input : {"/calls/*", "?q", "https://brindlemarsh.app/:id(", "https://{a"}) {
    SCOPED_TRACE(input);
    Result<UrlPattern> pattern = compile_remote_pattern(input);
    ASSERT_FALSE(pattern);
    EXPECT_FALSE(pattern.error().empty());
  }
}

// An address and the set of patterns that must admit it; an empty set means none.
struct AddressCase {
  const char* address;
  std::set<int> matching;  // 1-based, as the access table numbers the patterns
};

TEST(RemotePattern, SixAccessTablePatternsAdmitExactlyTheirPages) {
  std::vector<UrlPattern> patterns;
  for (const char* text : kRemotePatterns) {
    Result<UrlPattern> pattern = compile_remote_pattern(text);
    ASSERT_TRUE(pattern) << text << ": " << pattern.error();
    patterns.push_back(std::move(pattern.value()));
  }
  // Scheme and host case are normalised and ":443" is the default port, so those forms still match
  // pattern 1; "brindlemarsh-web-pr-3" matches both preview patterns.
  const AddressCase cases[] = {
      {"https://brindlemarsh.app/", {1}},
      {"https://brindlemarsh.app", {1}},
      {"https://brindlemarsh.app/calls/42?tab=chat#latest", {1}},
      {"HTTPS://Brindlemarsh.APP/", {1}},
      {"https://brindlemarsh.app:443/x", {1}},
      {"https://www.brindlemarsh.app/", {2}},
      {"https://a.b.brindlemarsh.app/page?q#f", {2}},
      {"https://brindlemarsh-pr-12.previews.brindlemarsh.dev/", {3}},
      {"https://brindlemarsh-web-pr-3.previews.brindlemarsh.dev/x?y", {3, 4}},
      {"http://localhost/", {5}},
      {"http://localhost:5173/a/b?q=1#f", {5}},
      {"http://127.0.0.1:8080/x?y#z", {6}},
      {"http://127.0.0.1/", {6}},
      // Refused: wrong scheme, port, or a host that only looks alike.
      {"http://brindlemarsh.app/", {}},
      {"https://brindlemarsh.app:8443/", {}},
      {"https://brindlemarsh.app.evil.example/", {}},
      {"https://evilbrindlemarsh.app/", {}},
      {"https://user@brindlemarsh.evil/", {}},
      {"https://other-pr.previews.brindlemarsh.dev/", {}},
      {"https://brindlemarsh-pr.previews.brindlemarsh.dev.evil/", {}},
      {"https://localhost:5173/", {}},
      {"https://127.0.0.1/", {}},
      {"http://localhost.evil.example/", {}},
      {"http://127.0.0.2:8080/", {}},
      {"ws://localhost/", {}},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.address);
    Result<Url> url = parse(c.address);
    ASSERT_TRUE(url) << url.error();
    std::set<int> matching;
    for (std::size_t i = 0; i < patterns.size(); ++i) {
      const bool by_url = patterns[i].test(*url);
      // A parsed Url and the raw address text must give the same answer for every pattern.
      EXPECT_EQ(by_url, patterns[i].test(std::string_view(c.address))) << "pattern " << i + 1;
      if (by_url) matching.insert(static_cast<int>(i) + 1);
    }
    EXPECT_EQ(matching, c.matching);
  }
}

TEST(RemotePattern, ExecReportsTheWildcardGroups) {
  Result<UrlPattern> pattern = compile_remote_pattern(kRemotePatterns[1]);
  ASSERT_TRUE(pattern);
  const std::optional<MatchResult> match = pattern->exec("https://a.b.brindlemarsh.app/x?q#f");
  ASSERT_TRUE(match);
  EXPECT_EQ(match->hostname.groups, (GroupList{{"0", "a.b"}}));
  EXPECT_EQ(match->pathname.groups, (GroupList{{"0", "x"}}));
  EXPECT_EQ(match->search.groups, (GroupList{{"0", "q"}}));
  EXPECT_EQ(match->hash.groups, (GroupList{{"0", "f"}}));
}

}  // namespace
}  // namespace framework::acl
