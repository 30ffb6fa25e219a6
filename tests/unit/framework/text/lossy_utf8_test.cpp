#include "framework/text/lossy_utf8.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* R = "\xEF\xBF\xBD";  // U+FFFD

TEST(LossyUtf8Test, EachMaximalInvalidSubpartBecomesOneReplacement) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"plain /home/a|b", "plain /home/a|b"},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"a\xFF"
       "b",
       std::string("a") + R + "b"},
      {"\x80\x80", std::string(R) + R},
      // A truncated sequence is one replacement, and the byte that broke it starts anew.
      {"\xE2\x82"
       "a",
       std::string(R) + "a"},
      {"\xF0\x9F\x98", R},
      {"\xE2\x82\xC3\xA9", std::string(R) + "\xC3\xA9"},
      // Overlong forms, surrogates and code points past U+10FFFF: every byte on its own.
      {"\xC0\xAF", std::string(R) + R},
      {"\xE0\x80\xAF", std::string(R) + R + R},
      {"\xED\xA0\x80", std::string(R) + R + R},
      {"\xF4\x90\x80\x80", std::string(R) + R + R + R},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(framework::text::decode_utf8_lossy(c.bytes), c.text)
        << ::testing::PrintToString(c.bytes);
  }
}

}  // namespace
