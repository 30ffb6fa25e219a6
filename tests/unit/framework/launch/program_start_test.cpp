/*
 * Tests start_program, which starts a program directly with arguments split from one command-line
 * string. The first test writes a shell script that puts each argument in brackets on its own line
 * of the file named by $OUT and then appends END. It then starts the script through a
 * backslash-separated path and compares the file's contents. The second test checks the error text
 * when the program doesn't exist.
 */
#include "framework/launch/program_start.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/temp_environment.h"

namespace {

// The program runs alongside the test, so this polls up to 500 times at 10 ms intervals, about
// five seconds, until the END line appears. On timeout it returns "", which makes the comparison
// fail and show the difference.
std::string read_when_written(const std::string& path) {
  for (int i = 0; i < 500; ++i) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().find("END") != std::string::npos) return text.str();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return "";
}

TEST(ProgramStart, StartsTheProgramDirectlyWithTheSplitArguments) {
  test_support::TempDir dir;
  // Backslashes are path separators, as in a SYSTEMROOT-based program path.
  std::filesystem::create_directories(dir / "root/System32");
  const std::string script = dir / "root/System32/record.sh";
  {
    std::ofstream out(script);
    out << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$OUT\"\n"
           "echo END >> \"$OUT\"\n";
  }
  // The script is started directly through its #! line, so it needs the execute bit.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  test_support::ScopedEnv out("OUT", dir / "out.txt");
  // "a b" is quoted and so stays one argument, while $HOME, `x` and ;y reach the script exactly as
  // written.
  framework::Status started = framework::launch::start_program(
      dir.path() + "\\root\\System32\\record.sh", R"(/i "a b" $HOME `x` ;y)");
  ASSERT_TRUE(started.ok()) << started.error();
  // No shell: nothing is expanded or run.
  EXPECT_EQ(read_when_written(dir / "out.txt"), "[/i]\n[a b]\n[$HOME]\n[`x`]\n[;y]\nEND\n");
}

TEST(ProgramStart, AProgramThatCannotStartIsAnError) {
  test_support::TempDir dir;
  framework::Status started = framework::launch::start_program(dir / "missing.exe", "/i x");
  ASSERT_FALSE(started.ok());
  // The message names the program as an installer and carries the operating system's error text
  // and number.
  EXPECT_EQ(started.error(), "could not start the installer `" + (dir / "missing.exe") +
                                 "`: No such file or directory (os error 2)");
}

}  // namespace
