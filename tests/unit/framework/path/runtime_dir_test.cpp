/*
 * Checks that user_runtime_dir accepts XDG_RUNTIME_DIR only when it names a real directory, not a
 * symlink, with mode 0700 and owned by the current user. A shared mode, a link, a missing path or
 * another owner each yield an error. When the variable is unset, empty or relative, the function
 * creates TMPDIR/runtime-<euid> with mode 0700 and applies the same checks to it on each later
 * call.
 */
#include "framework/path/runtime_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/temp_environment.h"

namespace {

using test_support::ScopedEnv;
using test_support::TempDir;

TEST(RuntimeDirTest, TheEnvironmentsDirectoryIsTakenOnlyWhenItIsPrivate) {
  TempDir tmp;
  const std::string dir = tmp / "run";
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir);
  EXPECT_EQ(framework::path::user_runtime_dir().value(), dir);

  ::chmod(dir.c_str(), 01777);  // a shared folder such as /tmp
  EXPECT_EQ(framework::path::user_runtime_dir().error(),
            dir + " is not a private directory of this user");
  ::chmod(dir.c_str(), 0700);

  const std::string link = tmp / "link";
  // The link points at a folder that passes every check, yet it is still refused, so links
  // themselves are rejected and not followed.
  std::filesystem::create_directory_symlink(dir, link);
  ScopedEnv linked("XDG_RUNTIME_DIR", link);
  EXPECT_EQ(framework::path::user_runtime_dir().error(),
            link + " is not a private directory of this user");

  ScopedEnv missing("XDG_RUNTIME_DIR", dir + "/none");
  // A missing folder is reported with the system error text, not the "not private" message.
  EXPECT_EQ(framework::path::user_runtime_dir().error(),
            dir + "/none: No such file or directory (os error 2)");

  if (::geteuid() != 0) return;  // only root can give it to another user
  // This hands the folder to a different user and group, leaving its mode at 0700.
  ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
  ScopedEnv others("XDG_RUNTIME_DIR", dir);
  EXPECT_EQ(framework::path::user_runtime_dir().error(),
            dir + " is not a private directory of this user");
}

TEST(RuntimeDirTest, WithoutItAPrivateDirectoryIsMadeOrCheckedBeforeItIsTrusted) {
  TempDir tmp;
  ScopedEnv tmpdir("TMPDIR", tmp.path());
  // An empty value and a relative value are both ignored in favour of the folder under TMPDIR.
  for (const char* unusable : {"", "relative/dir"}) {
    ScopedEnv runtime("XDG_RUNTIME_DIR", unusable);
    const std::string expected = tmp / ("runtime-" + std::to_string(::geteuid()));
    ASSERT_EQ(framework::path::user_runtime_dir().value(), expected);
    struct stat st {};
    // lstat examines the entry itself, so this also shows that it is a real folder made with mode
    // 0700.
    ASSERT_EQ(::lstat(expected.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(framework::path::user_runtime_dir().value(), expected);  // found again, still good
  }
  ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
  const std::string dir = tmp / ("runtime-" + std::to_string(::geteuid()));

  ::chmod(dir.c_str(), 0755);  // someone else could enter it
  EXPECT_EQ(framework::path::user_runtime_dir().error(),
            dir + " is not a private directory of this user");

  std::filesystem::remove_all(dir);
  std::filesystem::create_directory(tmp / "elsewhere");
  ::chmod((tmp / "elsewhere").c_str(), 0700);
  // A link to a private folder put in the fallback's place is refused, just as a linked
  // XDG_RUNTIME_DIR is.
  std::filesystem::create_directory_symlink(tmp / "elsewhere", dir);
  EXPECT_FALSE(framework::path::user_runtime_dir().ok());

  std::filesystem::remove(dir);
  if (::geteuid() != 0) return;  // only root can give it to another user
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
  // A fallback folder that already exists but belongs to another user is not taken over.
  EXPECT_FALSE(framework::path::user_runtime_dir().ok());
}

}  // namespace
