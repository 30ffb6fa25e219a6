/*
 * Checks that create_dir_all makes every missing folder along a path, tolerates doubled and
 * trailing slashes, and succeeds again when the folder already exists. On failure its error text
 * is the system's message followed by the error number.
 */
#include "framework/path/create_dir_all.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/file_fixtures.h"

namespace framework::path {
namespace {

using test_support::TempDir;

TEST(CreateDirAll, CreatesEveryMissingParentAndAcceptsAnExistingDirectory) {
  TempDir dir;
  const std::string path = dir / "a/b//c/";
  ASSERT_TRUE(create_dir_all(path));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
  Status again = create_dir_all(path);
  EXPECT_TRUE(again) << again.error();
}

TEST(CreateDirAll, FailsWithTheSystemErrorText) {
  TempDir dir;
  test_support::write_file(dir / "file", "x");
  struct Case {
    std::string path;
    std::string error;
  };
  // A file at the path itself gives "File exists". A file anywhere above the path gives "Not a
  // directory", however deep the path goes.
  const Case cases[] = {
      {dir / "file", "File exists (os error 17)"},
      {dir / "file/logs", "Not a directory (os error 20)"},
      {dir / "file/deeper/logs", "Not a directory (os error 20)"},
  };
  for (const Case& c : cases) {
    Status created = create_dir_all(c.path);
    ASSERT_FALSE(created) << c.path;
    EXPECT_EQ(created.error(), c.error) << c.path;
  }
}

}  // namespace
}  // namespace framework::path
