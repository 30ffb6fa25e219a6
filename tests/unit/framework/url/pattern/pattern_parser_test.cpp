// Pattern strings through parts to their regular expression and back to normalised text.
#include "framework/url/pattern/pattern_parser.h"

#include <gtest/gtest.h>

#include "framework/url/pattern/pattern_string_generation.h"
#include "framework/url/pattern/regexp_generation.h"

namespace framework::url::pattern {
namespace {

Result<std::string> keep(std::string_view text) {
  return std::string(text);
}

struct Case {
  const char* input;
  const char* regexp;
  std::vector<std::string> names;
  const char* normalised;
};

TEST(PatternParser, PathnamePatternsCompileAndNormalise) {
  const Case cases[] = {
      {"/foo/:bar", "^\\/foo(?:\\/([^\\/]+?))$", {"bar"}, "/foo/:bar"},
      {"/:id?", "^(?:\\/([^\\/]+?))?$", {"id"}, "/:id?"},
      {"/*", "^(?:\\/(.*))$", {"0"}, "/*"},
      {"/(.*)", "^(?:\\/(.*))$", {"0"}, "/*"},
      {"/:p+", "^(?:\\/((?:[^\\/]+?)(?:\\/(?:[^\\/]+?))*))$", {"p"}, "/:p+"},
      {"/:p*", "^(?:\\/((?:[^\\/]+?)(?:\\/(?:[^\\/]+?))*))?$", {"p"}, "/:p*"},
      {"{/a}?b", "^(?:\\/a)?b$", {}, "{/a}?b"},
      {"{x:n.y}", "^(?:x([^\\/]+?)\\.y)$", {"n"}, "{x:n.y}"},
      {"/:a:b", "^(?:\\/([^\\/]+?))([^\\/]+?)$", {"a", "b"}, "/:a:b"},
      {"/:a(\\d+)(x)", "^(?:\\/(\\d+))(x)$", {"a", "0"}, "/:a(\\d+)(x)"},
      {"/{:a}x", "^\\/([^\\/]+?)x$", {"a"}, "/{:a}x"},
      {"a\\*b", "^a\\*b$", {}, "a\\*b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Result<PartList> parts = parse_pattern_string(c.input, kPathnameOptions, keep);
    ASSERT_TRUE(parts) << parts.error();
    const GeneratedRegexp generated = generate_regexp(*parts, kPathnameOptions);
    EXPECT_EQ(generated.source, c.regexp);
    EXPECT_EQ(generated.names, c.names);
    EXPECT_EQ(generate_pattern_string(*parts, kPathnameOptions), c.normalised);
  }
}

TEST(PatternParser, ReportsSyntaxErrorsAndEncoderFailures) {
  for (const char* input : {"/:a/:a", "{a", "a}", "/:a??", "(a(b))"}) {
    SCOPED_TRACE(input);
    EXPECT_FALSE(parse_pattern_string(input, kPathnameOptions, keep));
  }
  const auto refuse_x = [](std::string_view text) -> Result<std::string> {
    if (text.find('x') != std::string_view::npos) return make_error("bad x");
    return std::string(text);
  };
  Result<PartList> parts = parse_pattern_string("/a/:n{x}?", kPathnameOptions, refuse_x);
  ASSERT_FALSE(parts);
  EXPECT_EQ(parts.error(), "bad x");
}

}  // namespace
}  // namespace framework::url::pattern
