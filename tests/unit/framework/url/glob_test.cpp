#include "framework/url/glob.h"

#include <gtest/gtest.h>

namespace framework::url {
namespace {

TEST(Glob, MatchesWholeLabels) {
  const struct {
    const char* pattern;
    const char* label;
    bool matches;
  } cases[] = {
      {"main", "main", true},
      {"main", "main2", false},
      {"main", "xmain", false},
      {"main", "", false},
      {"", "", true},
      {"", "a", false},
      {"*", "", true},
      {"*", "any/thing:at all", true},
      {"main*", "main", true},
      {"main*", "main-settings", true},
      {"*main", "sub-main", true},
      {"*main", "main-sub", false},
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false},
      {"a*b*c", "abcbc", true},
      {"*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaa", false},
      {"w?n", "win", true},
      {"w?n", "wn", false},
      {"w?n", "w\xC3\xA9n", true},  // one character, two bytes
      {"??", "\xC3\xA9", false},
      {"[abc]x", "bx", true},
      {"[abc]x", "dx", false},
      {"tab-[0-9]", "tab-7", true},
      {"tab-[0-9]", "tab-x", false},
      {"tab-[!0-9]", "tab-x", true},
      {"tab-[!0-9]", "tab-3", false},
      {"[]]", "]", true},
      {"[!]]", "a", true},
      {"[a-]", "-", true},
      {"\\*", "*", true},
      {"\\*", "a", false},
      {"[*?]", "?", true},
      {"Main", "main", false},
  };
  for (const auto& c : cases) {
    auto glob = Glob::compile(c.pattern);
    ASSERT_TRUE(glob.ok()) << c.pattern << ": " << glob.error();
    EXPECT_EQ(glob->matches(c.label), c.matches) << c.pattern << " vs " << c.label;
  }
}

TEST(Glob, RefusesMalformedPatterns) {
  const struct {
    const char* pattern;
    const char* error;
  } cases[] = {
      {"[abc", "unclosed \"[\" in glob pattern"},  {"main[", "unclosed \"[\" in glob pattern"},
      {"[!", "unclosed \"[\" in glob pattern"},    {"[]", "unclosed \"[\" in glob pattern"},
      {"[z-a]", "reversed range in glob pattern"}, {"main\\", "glob pattern ends with \"\\\""},
  };
  for (const auto& c : cases) {
    auto glob = Glob::compile(c.pattern);
    ASSERT_FALSE(glob.ok()) << c.pattern;
    EXPECT_EQ(glob.error(), c.error) << c.pattern;
  }
}

}  // namespace
}  // namespace framework::url
