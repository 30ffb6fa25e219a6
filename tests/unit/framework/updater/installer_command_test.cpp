#include "framework/updater/installer_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using framework::updater::msi_command;
using framework::updater::msi_escape;
using framework::updater::nsis_command;
using framework::updater::nsis_escape;

TEST(InstallerCommand, BothEscapingsOfOneArgument) {
  struct Case {
    std::string argument;
    std::string nsis;
    std::string msi;
  };
  const Case cases[] = {
      {"", R"("")", R"("""")"},
      {"--debug", "--debug", "--debug"},
      {R"(C:\My Files\x)", R"("C:\My Files\x")", R"(""C:\My Files\x"")"},
      {"brindlemarsh://open/x", R"("brindlemarsh://open/x")", "brindlemarsh://open/x"},
      {R"(a"b)", R"(a\"b)", R"(""a""""b"")"},
      {R"(a\"b)", R"(a\\\"b)", R"(""a\""""b"")"},
      {R"(dir\)", R"(dir\)", R"(dir\)"},
      {R"(my dir\\)", R"("my dir\\\\")", R"(""my dir\\"")"},
      {"-key=value with space", R"("-key=value with space")", R"(-key=""value with space"")"},
      {R"(-k="v")", R"(-k=\"v\")", R"(-k=""""""v"""""")"},
      {"tab\there", "\"tab\there\"", "tab\there"},
      {"bad\xFFutf8", "bad\xEF\xBF\xBDutf8", "bad\xEF\xBF\xBDutf8"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nsis_escape(c.argument), c.nsis) << c.argument;
    EXPECT_EQ(msi_escape(c.argument), c.msi) << c.argument;
  }
}

TEST(InstallerCommand, MsiCommandLine) {
  const std::string installer =
      "/tmp/Brindlemarsh-0.2.0-updater-AbC123/Brindlemarsh-0.2.0-installer.msi";
  auto none = msi_command(installer, {}, std::string("C:\\Windows"));
  EXPECT_EQ(none.program, "C:\\Windows\\System32\\msiexec.exe");
  EXPECT_EQ(
      none.parameters,
      "/i \"" + installer + "\" /passive /promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS=\"\"");
  auto some = msi_command(installer, {"--debug", "C:\\My Files\\x", ""}, std::nullopt);
  EXPECT_EQ(some.program, "msiexec.exe");
  EXPECT_EQ(some.parameters, "/i \"" + installer +
                                 "\" /passive /promptrestart AUTOLAUNCHAPP=True "
                                 "LAUNCHAPPARGS=\"--debug \"\"C:\\My Files\\x\"\" \"\"\"\"\"");
}

TEST(InstallerCommand, NsisCommandLine) {
  auto none = nsis_command("/tmp/u/B-installer.exe", {});
  EXPECT_EQ(none.program, "/tmp/u/B-installer.exe");
  EXPECT_EQ(none.parameters, "/P /R /UPDATE /ARGS");
  auto some = nsis_command("/tmp/u/B-installer.exe", {"--debug", "a b", "x/y"});
  EXPECT_EQ(some.parameters, "/P /R /UPDATE /ARGS --debug \"a b\" \"x/y\"");
}

}  // namespace
