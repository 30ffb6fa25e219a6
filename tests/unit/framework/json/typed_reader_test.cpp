/*
 * Tests the helpers that build typed-reader error messages. describe() renders a parsed value the
 * way the messages show it, and four functions produce the fixed message forms for a missing
 * field, a duplicate field, a wrong length and a wrong type.
 */
#include "framework/json/typed_reader.h"

#include <gtest/gtest.h>

#include "framework/json/reader.h"

namespace framework::json {
namespace {

TEST(TypedReaderMessages, DescribeEachKindOfValue) {
  const struct {
    const char* json;
    const char* description;
  } cases[] = {
      {"null", "null"},
      {"true", "boolean `true`"},
      {"false", "boolean `false`"},
      {"5", "integer `5`"},
      {"-7", "integer `-7`"},
      {"1.5", "floating point `1.5`"},
      {"1e3", "floating point `1000.0`"},
      {R"("a\"b\\c\n\u0001")", R"(string "a\"b\\c\n\u{1}")"},
      {"[1]", "sequence"},
      {"{}", "map"},
  };
  for (const auto& c : cases) {
    auto v = parse(c.json);
    ASSERT_TRUE(v.ok()) << c.json;
    EXPECT_EQ(describe(*v), c.description) << c.json;
  }
}

TEST(TypedReaderMessages, FourForms) {
  EXPECT_EQ(missing_field("active"), "missing field `active`");
  EXPECT_EQ(duplicate_field("version"), "duplicate field `version`");
  EXPECT_EQ(invalid_length(1, "struct TrayCallStatePayload with 2 elements"),
            "invalid length 1, expected struct TrayCallStatePayload with 2 elements");
  EXPECT_EQ(invalid_type(Value(1), "a boolean"), "invalid type: integer `1`, expected a boolean");
}

}  // namespace
}  // namespace framework::json
