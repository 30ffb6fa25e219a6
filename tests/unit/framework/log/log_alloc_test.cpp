// A binary of its own: it links the counting operator new.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "framework/log/log_component.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/file_fixtures.h"

namespace framework::log {
namespace {

TEST(LogAllocations, NonePerRecordOnceWarmedUpEvenAcrossRotations) {
  test_support::TempDir dir;
  test_support::PipeCapture out;
  test_support::PipeCapture err;
  LogSettings settings;
  settings.outputs = {LogOutput::stream(out.fd()), LogOutput::folder_file(dir.path(), "app")};
  settings.max_file_size = 10'000;  // rotates every hundred-odd records
  settings.error_fd = err.fd();
  LogComponent component(settings);
  ASSERT_TRUE(component.setup("com.brindlemarsh.desktop"));

  constexpr std::string_view kMessage = "a record of ordinary length, about seventy bytes";
  for (int i = 0; i < 10; ++i) info("alloc", kMessage);
  const std::size_t before = runtime::test::thread_allocations();
  for (int i = 0; i < 2'000; ++i) info("alloc", kMessage);
  const std::size_t during = runtime::test::thread_allocations() - before;

  EXPECT_EQ(during, 0u);
  EXPECT_LE(std::filesystem::file_size(component.file_paths().at(0)), 10'000u);
  EXPECT_EQ(err.finish(), "");
  // Every line went out: 2,010 lines on the stream.
  const std::string& text = out.finish();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2'010);
}

}  // namespace
}  // namespace framework::log
