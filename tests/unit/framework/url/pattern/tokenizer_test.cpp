#include "framework/url/pattern/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace framework::url::pattern {
namespace {

// One letter per token type, so a whole token list reads as a short string.
std::string shape(const std::vector<Token>& tokens) {
  std::string out;
  for (const Token& t : tokens) {
    out += "{}RNcemaEi"[static_cast<int>(t.type)];
  }
  return out;
}

TEST(Tokenizer, SplitsPatternSyntaxIntoTokens) {
  struct Case {
    const char* input;
    const char* shape;
    std::vector<std::string> values;  // of the non-end tokens
  };
  const Case cases[] = {
      {"/:id(\\d+)*", "cNRaE", {"/", "id", "\\d+", "*"}},
      {"{a:b}?", "{cN}mE", {"{", "a", "b", "}", "?"}},
      {"\\:x+", "ecmE", {":", "x", "+"}},
      {":caf\xC3\xA9$_1", "NE", {"caf\xC3\xA9$_1"}},
      {"(a(?:b)c)", "RE", {"a(?:b)c"}},
      {"(a\\)b)", "RE", {"a\\)b"}},
      {"", "E", {}},
  };
  // One buffer for every case: each call empties it first.
  std::vector<Token> tokens;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Status tokenized = tokenize(c.input, TokenizePolicy::strict, tokens);
    ASSERT_TRUE(tokenized) << tokenized.error();
    EXPECT_EQ(shape(tokens), c.shape);
    std::vector<std::string> values;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) values.emplace_back(tokens[i].value);
    EXPECT_EQ(values, c.values);
  }
}

TEST(Tokenizer, StrictFailsWhereLenientMarksAnInvalidChar) {
  struct Case {
    const char* input;
    const char* lenient_shape;
  };
  const Case cases[] = {
      {"a\\", "ciE"},          // lone backslash at the end
      {":*", "iaE"},           // a name needs a name
      {"(?x)", "imccE"},       // a group may not start with "?"
      {"(a(b))", "icRcE"},     // nor hold a capturing group
      {"(\xC3\xA9)", "iccE"},  // nor leave ASCII
      {"()", "icE"},           // nor be empty
      {"(ab", "iccE"},         // and must close
  };
  std::vector<Token> tokens;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Status strict = tokenize(c.input, TokenizePolicy::strict, tokens);
    ASSERT_FALSE(strict);
    EXPECT_NE(strict.error().find("invalid pattern"), std::string::npos);
    Status lenient = tokenize(c.input, TokenizePolicy::lenient, tokens);
    ASSERT_TRUE(lenient);
    EXPECT_EQ(shape(tokens), c.lenient_shape);
  }
}

}  // namespace
}  // namespace framework::url::pattern
