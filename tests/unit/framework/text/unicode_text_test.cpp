#include "framework/text/unicode_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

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

TEST(UnicodeText, TrimmingAnyBytesReadsOnlyThemAndKeepsWhatIsNotUtf8) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"x \xE2\x80", "x \xE2\x80"},        // U+2028 cut short at the end
      {"\xE2\x80", "\xE2\x80"},            // nothing but the broken sequence
      {"\xE2", "\xE2"},                    // a lone lead byte
      {"\x80\x80 ", "\x80\x80"},           // continuation bytes with no lead
      {" \xC0\xA0 x", "\xC0\xA0 x"},       // an overlong space is not a space
      {" \xED\xA0\x80 ", "\xED\xA0\x80"},  // a surrogate
      {"\xF4\x90\x80\x80\u3000", "\xF4\x90\x80\x80"},
      {"\u3000\x85", "\x85"},  // U+0085 as one bare byte is not U+0085
  };
  for (const auto& c : cases) {
    // An exactly sized heap copy, so a read past the end is a sanitizer's error.
    auto bytes = std::make_unique<char[]>(c.in.size());
    std::memcpy(bytes.get(), c.in.data(), c.in.size());
    EXPECT_EQ(trim_white_space(std::string_view(bytes.get(), c.in.size())), c.out) << c.in;
  }
}

TEST(UnicodeText, RejectsWhatIsNotUnicodeText) {
  EXPECT_TRUE(is_valid_utf8("plain \u00E9\u4E2D\U0001F600"));
  for (std::string bad : {std::string("\xFF"), std::string("\xC0\xAF"), std::string("\xED\xA0\x80"),
                          std::string("\xF4\x90\x80\x80"), std::string("abc\xE2\x82")}) {
    EXPECT_FALSE(is_valid_utf8(bad));
  }
}

}  // namespace
