#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <thread>
#include <vector>

#include "framework/log/log_component.h"
#include "tests/support/file_fixtures.h"

namespace framework::log {
namespace {

using namespace std::chrono;

constexpr int kThreads = 8;
constexpr int kRecords = 10'000;
constexpr std::string_view kPrefix = "[2026-12-16][04:14:29][threads][INFO] thread ";

// Checks that every line is whole and that each (thread, record) appears exactly once, in
// order within its thread. Returns a description of the first fault, or "".
std::string check_lines(const std::string& text) {
  std::vector<int> next(kThreads, 0);
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) return "unterminated line at " + std::to_string(pos);
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    // "<prefix><t> record <n> padding"
    if (line.substr(0, kPrefix.size()) != kPrefix) return "bad line: " + std::string(line);
    line.remove_prefix(kPrefix.size());
    int t = -1, n = -1;
    auto [p1, e1] = std::from_chars(line.data(), line.data() + line.size(), t);
    std::string_view rest(p1, line.data() + line.size() - p1);
    if (e1 != std::errc() || rest.substr(0, 8) != " record ")
      return "bad line: " + std::string(line);
    rest.remove_prefix(8);
    auto [p2, e2] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
    if (e2 != std::errc() || std::string_view(p2, rest.data() + rest.size() - p2) !=
                                 " ........................................") {
      return "bad line: " + std::string(line);
    }
    if (t < 0 || t >= kThreads || n != next[t]) {
      return "thread " + std::to_string(t) + " record " + std::to_string(n) + " out of order";
    }
    ++next[t];
  }
  for (int t = 0; t < kThreads; ++t) {
    if (next[t] != kRecords) {
      return "thread " + std::to_string(t) + " has " + std::to_string(next[t]) + " records";
    }
  }
  return "";
}

TEST(LogThreads, EveryRecordOnceAndWholeInEachOutputAcrossRotations) {
  test_support::TempDir dir;
  test_support::PipeCapture out;
  test_support::PipeCapture err;

  // A small limit so that the file is started anew dozens of times; what each rotation
  // deletes is kept, so the file's records can be counted in full afterwards.
  constexpr std::uint64_t kLimit = 100'000;
  std::string removed;
  std::uint64_t largest = 0;
  int rotations = 0;
  LogSettings settings;
  settings.outputs = {LogOutput::stream(out.fd()), LogOutput::folder_file(dir.path(), "app")};
  settings.max_file_size = kLimit;
  settings.clock = [] { return TimePoint{sys_days{2026y / 12 / 16} + 4h + 14min + 29s}; };
  settings.error_fd = err.fd();
  settings.before_delete = [&](const std::string& path) {
    std::string content = test_support::read_file(path);
    largest = std::max<std::uint64_t>(largest, content.size());
    removed += content;
    ++rotations;
  };
  LogComponent component(settings);
  ASSERT_TRUE(component.setup("com.brindlemarsh.desktop"));

  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      std::string message;
      for (int n = 0; n < kRecords; ++n) {
        message = "thread " + std::to_string(t) + " record " + std::to_string(n) +
                  " ........................................";
        info("threads", message);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  const std::string file = test_support::read_file(component.file_paths().at(0));
  EXPECT_GT(rotations, 10);
  EXPECT_LE(largest, kLimit);
  EXPECT_LE(file.size(), kLimit);
  // Lines of one thread stay in order across rotations, so the removed files followed by the
  // current one read as a single stream.
  EXPECT_EQ(check_lines(removed + file), "");
  EXPECT_EQ(check_lines(out.finish()), "");
  EXPECT_EQ(err.finish(), "");
}

}  // namespace
}  // namespace framework::log
