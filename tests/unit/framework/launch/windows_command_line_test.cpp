/*
 * Tests split_windows_command_line against the Windows rules for whitespace, quotes and
 * backslashes. It also checks that the parameters from nsis_command split back into /P /R /UPDATE
 * /ARGS followed by the original arguments, unchanged.
 */
#include "framework/launch/windows_command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/updater/installer_command.h"

namespace {

using framework::launch::split_windows_command_line;
using Args = std::vector<std::string>;

// Backslashes are literal unless a quote follows them. 2n backslashes before a quote give n
// backslashes and the quote toggles quoting, and 2n+1 give n backslashes and a literal quote. So
// in a\\"b c" the pair becomes one backslash, the quote opens, and the result is the single
// argument a\b c. A quoted "" yields an empty argument, and an unterminated quote runs to the end.
TEST(WindowsCommandLine, SplitsByTheShellsRules) {
  struct Case {
    std::string text;
    Args args;
  };
  const Case cases[] = {
      {"", {}},
      {"  \t ", {}},
      {"a b\tc", {"a", "b", "c"}},
      {R"("a b" c)", {"a b", "c"}},
      {R"("")", {""}},
      {R"(a "" b)", {"a", "", "b"}},
      {R"(a\\b)", {R"(a\\b)"}},
      {R"(a\"b)", {R"(a"b)"}},
      {R"(a\\"b c")", {R"(a\b c)"}},
      {R"(a\\\"b)", {R"(a\"b)"}},
      {R"("a\\" b)", {R"(a\)", "b"}},
      {R"(ab"c d"ef)", {"abc def"}},
      // A quote right after a closing quote is literal, and quoting has ended.
      {R"("a""b c")", {R"(a"b)", "c"}},
      {R"("unterminated x)", {"unterminated x"}},
      {R"(/i "C:\My Files\p.msi" LAUNCHAPPARGS="")",
       {"/i", R"(C:\My Files\p.msi)", "LAUNCHAPPARGS="}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_windows_command_line(c.text), c.args) << c.text;
}

// The arguments include an empty one, ones with trailing backslashes, a URL and embedded quotes,
// all of which must survive the quoting and splitting unchanged.
TEST(WindowsCommandLine, NsisEscapingSurvivesTheSplit) {
  const Args arguments = {"",         "--debug",       "a b",      R"(a"b)", R"(my dir\\)",
                          R"(C:\x\)", "https://h/x?y", R"(q\"x y)"};
  Args expected = {"/P", "/R", "/UPDATE", "/ARGS"};
  expected.insert(expected.end(), arguments.begin(), arguments.end());
  EXPECT_EQ(split_windows_command_line(
                framework::updater::nsis_command("/x/i.exe", arguments).parameters),
            expected);
}

}  // namespace
