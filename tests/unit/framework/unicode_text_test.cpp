#include "framework/text/unicode_text.h"

#include <gtest/gtest.h>

namespace {

using framework::text::is_valid_utf8;
using framework::text::trim_white_space;

TEST(UnicodeText, TrimsEveryWhiteSpaceCharacterAtBothEndsOnly) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"  x  ", "x"},
      {"\t\n\v\f\r x", "x"},
      {"\u00A0\u1680\u2000\u200A\u2028\u2029\u202F\u205F\u3000x\u0085", "x"},
      {"a b", "a b"},
      {" \u00A0a\u3000b ", "a\u3000b"},
      {"\u200Bx", "\u200Bx"},  // zero-width space is not White_Space
      {"   ", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(trim_white_space(c.in), c.out) << c.in;
}

TEST(UnicodeText, RejectsWhatIsNotUnicodeText) {
  EXPECT_TRUE(is_valid_utf8("plain \u00E9\u4E2D\U0001F600"));
  for (std::string bad : {std::string("\xFF"), std::string("\xC0\xAF"), std::string("\xED\xA0\x80"),
                          std::string("\xF4\x90\x80\x80"), std::string("abc\xE2\x82")}) {
    EXPECT_FALSE(is_valid_utf8(bad));
  }
}

}  // namespace
