/*
 * Tests the JSON parser: values of every kind and which numeric kind each number gets, a repeated
 * key, the exact error text with line and column for malformed input, and the limit on nesting
 * depth.
 */
#include "framework/json/reader.h"

#include <gtest/gtest.h>

#include <string>

namespace framework::json {
namespace {

TEST(JsonReader, ReadsEveryKindOfValue) {
  auto v = parse(R"( {"b":[true,false,null],"n":-5,"u":18446744073709551615,"f":1.5e2,
                      "s":"a\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00","e":{}} )");
  ASSERT_TRUE(v.ok()) << v.error();
  EXPECT_EQ(*v, Value::object({{"b", Value::array({true, false, nullptr})},
                               {"n", -5},
                               {"u", std::uint64_t{18446744073709551615u}},
                               {"f", 150.0},
                               {"s", "a\"\\/\b\f\n\r\t\xC3\xA9\xF0\x9F\x98\x80"},
                               {"e", Object{}}}));
  EXPECT_EQ(v->find("n")->kind(), Kind::integer);
  EXPECT_EQ(v->find("u")->kind(), Kind::unsigned_integer);
  // Non-negative integers are unsigned, and so is "-0". One past the uint64 maximum becomes
  // floating rather than an error, and so does 1e-400, whereas 1e999 is refused as out of range.
  EXPECT_EQ(parse("0")->kind(), Kind::unsigned_integer);
  EXPECT_EQ(parse("-0")->kind(), Kind::unsigned_integer);
  EXPECT_EQ(parse("18446744073709551616")->kind(), Kind::floating);
  EXPECT_EQ(parse("1e-400")->kind(), Kind::floating);
}

TEST(JsonReader, ARepeatedKeyKeepsItsLastValue) {
  auto v = parse(R"({"version":"1","version":"2"})");
  ASSERT_TRUE(v.ok());
  EXPECT_EQ(*v, Value::object({{"version", "2"}}));
}

TEST(JsonReader, RefusesMalformedText) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"[1] x", "trailing characters at line 1 column 5"},
      {"{} {}", "trailing characters at line 1 column 4"},
      {"x", "expected value at line 1 column 1"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"nulx", "expected ident at line 1 column 4"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"01", "invalid number at line 1 column 2"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"1e999", "number out of range at line 1 column 5"},
      {"\"a\nb\"",
       "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
      {"\"\\x\"", "invalid escape at line 1 column 3"},
      {"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
      {"\"\\ud800\"", "unexpected end of hex escape at line 1 column 7"},
      {"\"\xff\"", "invalid unicode code point at line 1 column 2"},
      {"\"\xed\xa0\x80\"", "invalid unicode code point at line 1 column 2"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"[\n1,\n", "EOF while parsing a value at line 3 column 0"},
  };
  for (const auto& c : cases) {
    auto v = parse(c.text);
    ASSERT_FALSE(v.ok()) << c.text;
    EXPECT_EQ(v.error(), c.error) << c.text;
  }
}

// 128 levels are accepted and the 129th '[' is refused at column 129. Each `{"a":` is 5
// characters, so the 129th '{' sits at 128*5+1 = 641.
TEST(JsonReader, NestingIsBoundedAt128Levels) {
  const auto nested = [](std::size_t depth, char open, char close) {
    return std::string(depth, open) + std::string(depth, close);
  };
  EXPECT_TRUE(parse(nested(128, '[', ']')).ok());
  EXPECT_EQ(parse(nested(129, '[', ']')).error(), "recursion limit exceeded at line 1 column 129");
  std::string objects;
  for (int i = 0; i < 129; ++i) objects += "{\"a\":";
  EXPECT_EQ(parse(objects).error(), "recursion limit exceeded at line 1 column 641");
  // Far deeper than any stack would survive without the bound.
  EXPECT_FALSE(parse(nested(1'000'000, '[', ']')).ok());
}

}  // namespace
}  // namespace framework::json
