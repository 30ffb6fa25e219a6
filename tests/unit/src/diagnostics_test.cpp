/*
 * Checks decide_diagnostics. An environment value, after trimming Unicode whitespace and ASCII
 * case folding, turns diagnostics on when it is 1, true, yes or on. Bytes that are not valid UTF-8
 * never match. Any other set value, an empty one or an unset one leaves the choice to the
 * arguments.
 */
#include "src/diagnostics.h"

#include <gtest/gtest.h>

namespace {

using brm::decide_diagnostics;
using Args = std::vector<std::string>;

TEST(Diagnostics, TheEnvironmentDecidesFirstWithTrimmingAndAsciiCaseFolding) {
  struct Case {
    std::optional<std::string> env;
    bool on;
  } cases[] = {
      {" TRUE ", true},
      {"1", true},
      {"yes", true},
      {"On", true},
      {"\u00A0on\u3000", true},
      {"2", false},
      {"y", false},
      {"enable", false},
      {"", false},
      {"   ", false},
      {"tru e", false},
      {std::nullopt, false},
      {std::string("\xFFon"), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decide_diagnostics(c.env, {"/usr/bin/brindlemarsh-desktop"}), c.on)
        << (c.env ? *c.env : "(unset)");
  }
}

// The flags -debug, --debug, -devtools and --devtools count only as exact, case-sensitive whole
// arguments. They count at any position, the program path included.
TEST(Diagnostics, WithoutAnAcceptedValueTheArgumentsDecideCaseSensitively) {
  struct Case {
    Args args;
    bool on;
  } cases[] = {
      {{"prog", "--debug"}, true},
      {{"prog", "-debug"}, true},
      {{"prog", "x", "-devtools"}, true},
      {{"prog", "--devtools"}, true},
      {{"--debug"}, true},  // the program path takes part too
      {{"prog", "--DEBUG"}, false},
      {{"prog", "--debug=1"}, false},
      {{"prog", " --debug"}, false},
      {{"prog", "brindlemarsh://devtools"}, false},
      {{"prog"}, false},
  };
  for (const auto& c : cases) {
    // A rejected value such as "enable" and an unset environment both fall through to the
    // arguments, so the two calls must agree.
    EXPECT_EQ(decide_diagnostics(std::string("enable"), c.args), c.on) << c.args.back();
    EXPECT_EQ(decide_diagnostics(std::nullopt, c.args), c.on) << c.args.back();
  }
}

}  // namespace
