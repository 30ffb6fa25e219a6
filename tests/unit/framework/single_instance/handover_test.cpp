#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/single_instance/handover_message.h"
#include "framework/single_instance/handover_text.h"

namespace {

using namespace std::string_literals;
using framework::single_instance::decode_handover_text;
using framework::single_instance::encode_handover_text;
using framework::single_instance::Handover;
using framework::single_instance::MessageReader;

constexpr const char* R = "\xEF\xBF\xBD";  // U+FFFD

TEST(HandoverTextTest, EncodesDirectoryThenArgumentsEndedByOneNul) {
  EXPECT_EQ(encode_handover_text("/home/a", {"/usr/bin/b", "--devtools", "brindlemarsh://x"}),
            "/home/a|/usr/bin/b|--devtools|brindlemarsh://x\0"s);
  EXPECT_EQ(encode_handover_text("", {"/usr/bin/b"}), "|/usr/bin/b\0"s);
  EXPECT_EQ(encode_handover_text("/", {"/b", ""}), "/|/b|\0"s);
}

TEST(HandoverTextTest, DecodesUpToTheFirstNulSplittingAtEveryBar) {
  struct Case {
    std::string data;
    Handover handover;
  };
  const Case cases[] = {
      {"/home/a|/usr/bin/b|--devtools\0"s, {"/home/a", {"/usr/bin/b", "--devtools"}}},
      // Nothing is escaped: a "|" inside an argument splits it.
      {"/|/b|left|right\0"s, {"/", {"/b", "left", "right"}}},
      {"|/b||\0"s, {"", {"/b", "", ""}}},
      // Whatever follows the NUL is not read.
      {"/|/b\0|ignored\0"s, {"/", {"/b"}}},
      // No NUL within the message: the whole of it.
      {"/|/b|brindlemarsh://open/x", {"/", {"/b", "brindlemarsh://open/x"}}},
      {"", {"", {}}},
      {"\0"s, {"", {}}},
      {"no-bar", {"no-bar", {}}},
      {"/h\xFF|/b|\xE2\x82|\xC3\xA9\0"s, {std::string("/h") + R, {"/b", R, "\xC3\xA9"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode_handover_text(c.data), c.handover) << ::testing::PrintToString(c.data);
  }
}

TEST(HandoverTextTest, WhatIsEncodedDecodesToTheSameLaunch) {
  const Handover launch{"/home/someone/dir",
                        {"/usr/bin/b", "--debug", "brindlemarsh://open/p?q#f"}};
  EXPECT_EQ(decode_handover_text(encode_handover_text(launch.working_directory, launch.args)),
            launch);
}

TEST(HandoverMessageTest, AMessageArrivesWholeWhateverThePiecesAndTooLargeOnesAreRefused) {
  const std::string wire = framework::single_instance::encode_message(1542, "abc");
  EXPECT_EQ(wire, "\x06\x06\0\0\0\0\0\0\x03\0\0\0abc"s);
  for (std::size_t step : {1u, 5u, 12u, 100u}) {
    MessageReader reader;
    std::size_t used = 0;
    for (std::size_t at = 0; at < wire.size(); at += step)
      used += reader.feed(std::string_view(wire).substr(at, step));
    ASSERT_EQ(reader.state(), MessageReader::State::complete) << step;
    EXPECT_EQ(used, wire.size());
    framework::single_instance::Message message = reader.take();
    EXPECT_EQ(message.tag, 1542u);
    EXPECT_EQ(message.data, "abc");
  }
  MessageReader extra;
  EXPECT_EQ(extra.feed(wire + "more"), wire.size());

  MessageReader empty;
  empty.feed(framework::single_instance::encode_message(7, ""));
  EXPECT_EQ(empty.state(), MessageReader::State::complete);

  MessageReader huge;
  huge.feed("\x06\x06\0\0\0\0\0\0\xFF\xFF\xFF\xFF"s);
  EXPECT_EQ(huge.state(), MessageReader::State::too_large);
}

}  // namespace
