// Where ECMAScript and PCRE2 disagree, the compiled expressions must follow ECMAScript.
#include <gtest/gtest.h>

#include "framework/url/pattern/regexp.h"

namespace framework::url::pattern {
namespace {

struct MatchCase {
  const char* source;
  bool ignore_case;
  const char* subject;
  bool matches;
};

TEST(EcmascriptRegexp, MatchesAsECMAScriptDoes) {
  const MatchCase cases[] = {
      {"^a$", false, "a\n", false},               // $ is the end only
      {"^.$", false, "\r", false},                // . excludes every line terminator
      {"^.$", false, "\xE2\x80\xA8", false},      // U+2028
      {"^.$", false, "\xC3\xA9", true},           // one code point, not one byte
      {"^\\s$", false, "\xC2\xA0", true},         // U+00A0 is white space
      {"^\\s$", false, "\xEF\xBB\xBF", true},     // U+FEFF too
      {"^\\d$", false, "\xD9\xA3", false},        // \d is ASCII
      {"^\\w$", false, "\xC3\xA9", false},        // \w is ASCII
      {"^\\w$", true, "\xC5\xBF", true},          // but with "i" it folds U+017F to s
      {"^\\W$", true, "\xE2\x84\xAA", false},     // and U+212A to k
      {"^[[a-z]--[aeiou]]$", false, "b", true},   // set subtraction
      {"^[[a-z]--[aeiou]]$", false, "a", false},  //
      {"^[\\d&&[0-4]]$", false, "3", true},       // set intersection
      {"^[\\d&&[0-4]]$", false, "7", false},      //
      {"^[\\q{abc|d}x]$", false, "abc", true},    // string literals in a class
      {"^[\\q{abc|d}x]$", false, "ab", false},    //
      {"^[^\\d\\s]$", false, "a", true},          //
      {"^[^\\d\\s]$", false, " ", false},         //
      {"^[]$", false, "", false},                 // the empty class matches nothing
      {"^[^]$", false, "\n", true},               // and its complement anything
      {"^(?:(a)|b)\\1$", false, "b", true},       // a reference to an unset group is empty
      {"^(?<x>a)\\k<x>$", false, "aa", true},     //
      {"^(?i:a)b$", false, "Ab", true},           // modifiers scope "i"
      {"^(?i:a)b$", false, "AB", false},          //
      {"^a(?s:.)b$", false, "a\nb", true},        // and "s"
      {"^\\u{1F6B2}\\u0041$", false,
       "\xF0\x9F\x9A\xB2"
       "A",
       true},
      {"^\\uD83D\\uDEB2$", false, "\xF0\x9F\x9A\xB2", true},  // a surrogate pair
      {"^caf\\xE9$", true, "CAF\xC3\x89", true},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.source);
    Result<Regexp> regexp = Regexp::compile(c.source, c.ignore_case);
    ASSERT_TRUE(regexp) << regexp.error();
    EXPECT_EQ(regexp->matches(c.subject), c.matches) << c.subject;
  }
}

TEST(EcmascriptRegexp, RejectsWhatECMAScriptRejects) {
  for (const char* source :
       {"\\H",    "(?R)",  "(?>a)",   "a++",         "a**",        "{",      "a{2,1}",
        "]",      "}",     "(?i)a",   "\\1",         "(a)\\2",     "\\k<x>", "(?<n>a)(?<n>b)",
        "[a-]",   "[z-a]", "[a&&&b]", "[a&&b--c]",   "[^\\q{ab}]", "\\m",    "\\-",
        "(?=a)*", "\\c1",  "\\x4",    "\\u{110000}", "(",          "a)",     "[",
        "\\"}) {
    SCOPED_TRACE(source);
    Result<Regexp> regexp = Regexp::compile(source, false);
    ASSERT_FALSE(regexp);
    EXPECT_NE(regexp.error().find("invalid regular expression"), std::string::npos);
  }
}

TEST(EcmascriptRegexp, CapturesFollowECMAScript) {
  struct Case {
    const char* source;
    const char* subject;
    std::vector<std::optional<std::string_view>> groups;
  };
  const Case cases[] = {
      // An optional group whose only iteration would be empty did not take part.
      {"^(.*)(.*)?$", "foobar", {"foobar", std::nullopt}},
      {"^(a*)?b$", "b", {std::nullopt}},
      {"^(?:x(y)?)?z$", "z", {std::nullopt}},
      {"^(a*)?b$", "ab", {"a"}},
      {"^(a)|(b)$", "b", {std::nullopt, "b"}},
      {"^(?<year>\\d+)-(\\d+)$", "2024-05", {"2024", "05"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Result<Regexp> regexp = Regexp::compile(c.source, false);
    ASSERT_TRUE(regexp) << regexp.error();
    std::vector<std::optional<std::string_view>> groups;
    ASSERT_TRUE(regexp->exec(c.subject, groups));
    EXPECT_EQ(groups, c.groups);
  }
}

std::string nested(std::size_t depth, std::string_view open, std::string_view close) {
  std::string source;
  for (std::size_t i = 0; i < depth; ++i) source += open;
  source += "a";
  for (std::size_t i = 0; i < depth; ++i) source += close;
  return source;
}

TEST(EcmascriptRegexp, DeepNestingIsRefusedBeforeTheStackRunsOut) {
  constexpr const char* kParentheses =
      "invalid regular expression: parentheses are too deeply nested";
  constexpr const char* kClasses =
      "invalid regular expression: character classes are too deeply nested";
  struct Case {
    std::string source;
    const char* error;  // null: compiles
  };
  const Case cases[] = {
      {nested(100, "(?:", ")"), nullptr},         {nested(100, "[", "]"), nullptr},
      {nested(251, "(", ")"), kParentheses},      {nested(2'600, "(", ")"), kParentheses},
      {nested(20'000, "(?:", ")"), kParentheses}, {nested(20'000, "(?=", ")"), kParentheses},
      {nested(20'000, "[", "]"), kClasses},       {std::string(20'000, '('), kParentheses},
      {std::string(20'000, '['), kClasses},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.substr(0, 12) + "... of " + std::to_string(c.source.size()));
    Result<Regexp> regexp = Regexp::compile(c.source, false);
    if (c.error) {
      ASSERT_FALSE(regexp);
      EXPECT_EQ(regexp.error(), c.error);
    } else {
      ASSERT_TRUE(regexp) << regexp.error();
      EXPECT_TRUE(regexp->matches("a"));
    }
  }
}

TEST(EcmascriptRegexp, PathologicalBacktrackingEndsWithoutAMatch) {
  Result<Regexp> regexp = Regexp::compile("^(a+)+$", false);
  ASSERT_TRUE(regexp);
  EXPECT_FALSE(regexp->matches(std::string(40, 'a') + "b"));
}

}  // namespace
}  // namespace framework::url::pattern
