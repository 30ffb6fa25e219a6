/*
 * Tests the JSON writer against the parser: quote() produces text that parse() reads back as the
 * same string, and write() emits compact text with object keys in sorted order.
 */
#include "framework/json/writer.h"

#include <gtest/gtest.h>

#include "framework/json/reader.h"

namespace framework::json {
namespace {

TEST(JsonWriter, QuotesWhatTheReaderReadsBack) {
  EXPECT_EQ(quote("toggle-mute"), R"("toggle-mute")");
  EXPECT_EQ(quote("a\"b\\c\n\x01</script>\xC3\xA9"), R"("a\"b\\c\n\u0001</script>)"
                                                     "\xC3\xA9\"");
  for (const char* text : {"", "x\ty", "\x1f", "\xF0\x9F\x98\x80 end"}) {
    auto back = parse(quote(text));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back->if_string(), text);
  }
}

// "muted" was given before "active" but is written after it, so output follows key order rather
// than insertion order. The written text parses back to an equal value.
TEST(JsonWriter, WritesCompactTextInKeyOrder) {
  const Value v =
      Value::object({{"muted", false}, {"active", true}, {"n", Value::array({-1, 2, 0.5})}});
  EXPECT_EQ(write(v), R"({"active":true,"muted":false,"n":[-1,2,0.5]})");
  EXPECT_EQ(*parse(write(v)), v);
}

}  // namespace
}  // namespace framework::json
