/*
 * Exercises LogComponent from construction through setup(id), which resolves the log folder <data
 * home>/<id>/logs, opens the log file and attaches a logger that the free functions info, warn,
 * error and write then feed. Each passing record is written as the same line to the stream and to
 * the file. Setup failures leave nothing attached, and a full file from an earlier run is emptied
 * at setup. A later file write failure is reported on error_fd together with the record. Each test
 * uses a fresh temporary folder as XDG_DATA_HOME, so runs do not see one another's files.
 */
#include "framework/log/log_component.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/file_fixtures.h"

namespace framework::log {
namespace {

using namespace std::chrono;
using test_support::PipeCapture;
using test_support::read_file;
using test_support::ScopedEnv;
using test_support::TempDir;

constexpr std::string_view kId = "com.brindlemarsh.desktop";
constexpr std::string_view kTarget = "brindlemarsh_desktop_lib";

// The program's own configuration, with the two streams captured.
LogSettings program_settings(Level level, int stdout_fd, int stderr_fd) {
  LogSettings settings;
  settings.level = level;
  settings.outputs = {LogOutput::stream(stdout_fd), LogOutput::log_dir("brindlemarsh-desktop")};
  // A file that has reached this size counts as full. The setup tests write exactly 5,000,000
  // bytes to hit that limit.
  settings.max_file_size = 5'000'000;
  // A fixed clock makes every line carry the same timestamp, which is what lets line_of build the
  // expected text.
  settings.clock = [] { return TimePoint{sys_days{2026y / 12 / 16} + 4h + 14min + 29s}; };
  settings.error_fd = stderr_fd;
  return settings;
}

std::string line_of(std::string_view level, std::string_view message) {
  return "[2026-12-16][04:14:29][brindlemarsh_desktop_lib][" + std::string(level) + "] " +
         std::string(message) + "\n";
}

class LogComponentTest : public ::testing::Test {
 protected:
  std::string log_dir() const { return dir_ / "data/com.brindlemarsh.desktop/logs"; }
  std::string log_file() const { return log_dir() + "/brindlemarsh-desktop.log"; }

  TempDir dir_;
  // This member uses dir_ in its initializer, so it must stay declared after dir_. Members are
  // built in declaration order.
  ScopedEnv xdg_{"XDG_DATA_HOME", dir_ / "data"};
  PipeCapture out_;
  PipeCapture err_;
};

TEST_F(LogComponentTest, SetupCreatesTheFolderAndBothOutputsGetTheSameLine) {
  info(kTarget, "before the logger exists");
  LogComponent component(program_settings(Level::Info, out_.fd(), err_.fd()));
  Status set_up = component.setup(kId);
  ASSERT_TRUE(set_up) << set_up.error();
  // The log_dir output resolves to one file, the given name plus .log inside the log folder.
  ASSERT_EQ(component.file_paths(), std::vector<std::string>{log_file()});

  info(kTarget, "Brindlemarsh desktop started; app_url=https://brindlemarsh.app");
  // The embedded line feed is written as it stands, with no prefix on the second line.
  warn(kTarget, "first line\nsecond line");

  const std::string expected =
      line_of("INFO", "Brindlemarsh desktop started; app_url=https://brindlemarsh.app") +
      line_of("WARN", "first line\nsecond line");
  EXPECT_EQ(read_file(log_file()), expected);
  EXPECT_EQ(out_.finish(), expected);
  EXPECT_EQ(err_.finish(), "");
}

TEST_F(LogComponentTest, AppendsToTheFileOfAnEarlierRun) {
  std::filesystem::create_directories(log_dir());
  // The contents of the earlier run stay ahead of the new line, so setup opens the file for
  // appending and does not truncate it.
  test_support::write_file(log_file(), "earlier run\n");
  LogComponent component(program_settings(Level::Info, out_.fd(), err_.fd()));
  ASSERT_TRUE(component.setup(kId));
  info(kTarget, "this run");
  EXPECT_EQ(read_file(log_file()), "earlier run\n" + line_of("INFO", "this run"));
}

// A record passes when it is at least as severe as the configured level, ordered Trace < Debug <
// Info < Warn < Error.
TEST_F(LogComponentTest, LevelDecidesWhatReachesBothOutputs) {
  struct Case {
    Level configured;
    Level record;
    bool passes;
  };
  const Case cases[] = {
      {Level::Info, Level::Error, true},  {Level::Info, Level::Warn, true},
      {Level::Info, Level::Info, true},   {Level::Info, Level::Debug, false},
      {Level::Info, Level::Trace, false}, {Level::Debug, Level::Info, true},
      {Level::Debug, Level::Debug, true}, {Level::Debug, Level::Trace, false},
  };
  for (const Case& c : cases) {
    const std::string name =
        std::string(level_name(c.record)) + " at " + std::string(level_name(c.configured));
    SCOPED_TRACE(name);
    // Each case gets its own data folder, so a line from one case cannot show up in another case's
    // file.
    TempDir dir;
    ScopedEnv xdg("XDG_DATA_HOME", dir.path());
    PipeCapture out;
    LogComponent component(program_settings(c.configured, out.fd(), err_.fd()));
    ASSERT_TRUE(component.setup(kId));
    write(c.record, kTarget, "record");
    // A filtered record leaves the file empty but still present, because setup already created it.
    const std::string expected = c.passes ? line_of(level_name(c.record), "record") : "";
    EXPECT_EQ(read_file(component.file_paths().at(0)), expected);
    EXPECT_EQ(out.finish(), expected);
  }
}

TEST_F(LogComponentTest, SetupFailuresLeaveNoLoggerAttached) {
  // Two obstacles are set up. A plain file stands where the data home must be a folder, and a
  // directory sits at the exact path of the log file.
  test_support::write_file(dir_ / "plain-file", "x");
  std::filesystem::create_directories(dir_ / "dir-in-the-way/" + std::string(kId) +
                                      "/logs/brindlemarsh-desktop.log");
  struct Case {
    std::optional<std::string> xdg_data_home;
    std::optional<std::string> home;
    std::string error;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, "cannot resolve the log directory: unknown path"},
      {dir_ / "plain-file", std::nullopt,
       "cannot create the log directory " + dir_ / "plain-file/" + std::string(kId) +
           "/logs: Not a directory (os error 20)"},
      {dir_ / "dir-in-the-way", std::nullopt,
       "cannot open the log file " + dir_ / "dir-in-the-way/" + std::string(kId) +
           "/logs/brindlemarsh-desktop.log: Is a directory (os error 21)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // Passing nullopt unsets the variable, so the first case has neither variable and the path
    // resolver fails.
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg_data_home);
    ScopedEnv home("HOME", c.home);
    LogComponent component(program_settings(Level::Info, out_.fd(), err_.fd()));
    Status set_up = component.setup(kId);
    ASSERT_FALSE(set_up);
    EXPECT_EQ(set_up.error(), c.error);
    EXPECT_FALSE(enabled(Level::Error));
    error(kTarget, "goes nowhere");
  }
  EXPECT_EQ(out_.finish(), "");
}

TEST_F(LogComponentTest, SetupFailsWhenAFullFileCannotBeStartedAnew) {
  std::filesystem::create_directories(log_dir());
  // This fills the file to exactly max_file_size, so setup must empty it before it can log.
  test_support::write_file(log_file(), std::string(5'000'000, 'x'));
  test_support::ScopedImmutableDir immutable(log_dir());
  // The immutable folder is what makes emptying the file fail. Where the folder cannot be locked
  // the test has nothing to show, so it skips instead of passing.
  if (!immutable.ok()) GTEST_SKIP() << "cannot make a folder immutable here";
  LogComponent component(program_settings(Level::Info, out_.fd(), err_.fd()));
  Status set_up = component.setup(kId);
  ASSERT_FALSE(set_up);
  EXPECT_EQ(set_up.error(), "cannot start the log file " + log_file() +
                                " anew: Operation not permitted (os error 1)");
}

TEST_F(LogComponentTest, FullFileOfAnEarlierRunIsStartedAnewAtSetup) {
  std::filesystem::create_directories(log_dir());
  test_support::write_file(log_file(), std::string(5'000'000, 'x'));
  LogComponent component(program_settings(Level::Info, out_.fd(), err_.fd()));
  ASSERT_TRUE(component.setup(kId));
  // The full file is truncated to zero bytes in place before any record is written.
  EXPECT_EQ(std::filesystem::file_size(log_file()), 0u);
  info(kTarget, "fresh");
  EXPECT_EQ(read_file(log_file()), line_of("INFO", "fresh"));
}

TEST_F(LogComponentTest, LaterFileFailureIsReportedWithTheRecordAndTheNextRecordRetries) {
  LogComponent component(program_settings(Level::Info, out_.fd(), err_.fd()));
  ASSERT_TRUE(component.setup(kId));
  info(kTarget, "one");
  // Deleting the folder makes the next file write fail once the writer checks for its file again.
  std::filesystem::remove_all(log_dir());
  // The writer asks whether its file is still there at most once a second.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));

  // This record fails on the file but still reaches the stream. The error output gets the OS error
  // text followed by the whole formatted line.
  info(kTarget, "two");
  std::filesystem::create_directories(log_dir());
  // With the folder back, this record is written to a recreated file. The file therefore holds
  // only "three", and "one" is lost with the old folder.
  info(kTarget, "three");

  EXPECT_EQ(read_file(log_file()), line_of("INFO", "three"));
  EXPECT_EQ(out_.finish(),
            line_of("INFO", "one") + line_of("INFO", "two") + line_of("INFO", "three"));
  EXPECT_EQ(err_.finish(),
            "failed to write the log file " + log_file() +
                ": No such file or directory (os error 2); record: " + line_of("INFO", "two"));
}

TEST_F(LogComponentTest, MissingOrClosedStandardOutputSwallowsLines) {
  // A pipe whose reader is gone (broken pipe, which must not end the process) and a
  // descriptor that is not open at all.
  int fds[2];
  // Closing the read end makes writes to fds[1] fail with a broken pipe. Descriptor 1000 is used
  // as one that is not open.
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  ::close(fds[0]);
  for (int fd : {fds[1], 1000}) {
    SCOPED_TRACE(fd);
    TempDir dir;
    ScopedEnv xdg("XDG_DATA_HOME", dir.path());
    PipeCapture err;
    LogComponent component(program_settings(Level::Info, fd, err.fd()));
    ASSERT_TRUE(component.setup(kId));
    info(kTarget, "still logged");
    EXPECT_EQ(read_file(component.file_paths().at(0)), line_of("INFO", "still logged"));
    // Failures on the stream are not reported on the error output, while the file still gets its
    // line.
    EXPECT_EQ(err.finish(), "");
  }
  ::close(fds[1]);
}

TEST_F(LogComponentTest, SetupRunsOnce) {
  LogComponent component(program_settings(Level::Info, out_.fd(), err_.fd()));
  ASSERT_TRUE(component.setup(kId));
  // A second setup on the same component is refused with an error instead of attaching again.
  Status again = component.setup(kId);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), "the logging component is already set up");
}

}  // namespace
}  // namespace framework::log
