/*
 * Checks how app_log_dir builds <data home>/<id>/logs from the environment. It uses XDG_DATA_HOME
 * when that is absolute, dropping a trailing slash. Otherwise it uses HOME/.local/share when HOME
 * is absolute. Otherwise it fails with "unknown path". It also checks that app_local_data_dir is
 * the same path without /logs.
 */
#include "framework/path/path_resolver.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/file_fixtures.h"

namespace framework::path {
namespace {

constexpr std::string_view kId = "com.brindlemarsh.desktop";

TEST(PathResolver, AppLogDirFromTheEnvironment) {
  struct Case {
    std::optional<std::string> xdg_data_home;
    std::optional<std::string> home;
    std::string expected;  // a path, or the error text
  };
  // An empty or relative variable counts as unset. A HOME of "/" yields "/.local/share" with no
  // doubled slash.
  const Case cases[] = {
      {"/x/data", "/home/u", "/x/data/com.brindlemarsh.desktop/logs"},
      {"/x/data/", "/home/u", "/x/data/com.brindlemarsh.desktop/logs"},
      {std::nullopt, "/home/u", "/home/u/.local/share/com.brindlemarsh.desktop/logs"},
      {"", "/home/u/", "/home/u/.local/share/com.brindlemarsh.desktop/logs"},
      // A relative XDG_DATA_HOME is not a usable folder.
      {"relative/data", "/home/u", "/home/u/.local/share/com.brindlemarsh.desktop/logs"},
      {std::nullopt, "/", "/.local/share/com.brindlemarsh.desktop/logs"},
      {"/x/data", std::nullopt, "/x/data/com.brindlemarsh.desktop/logs"},
      {std::nullopt, std::nullopt, "unknown path"},
      {std::nullopt, "", "unknown path"},
      {"relative/data", "relative/home", "unknown path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg_data_home.value_or("(unset)") + " | " + c.home.value_or("(unset)"));
    test_support::ScopedEnv xdg("XDG_DATA_HOME", c.xdg_data_home);
    test_support::ScopedEnv home("HOME", c.home);
    Result<std::string> dir = app_log_dir(kId);
    // Whichever side of the Result is set is compared, so one column holds both paths and error
    // texts.
    EXPECT_EQ(dir ? *dir : dir.error(), c.expected);
  }
}

TEST(PathResolver, AppLocalDataDirIsTheParentOfTheLogDir) {
  test_support::ScopedEnv xdg("XDG_DATA_HOME", "/x/data");
  Result<std::string> dir = app_local_data_dir(kId);
  ASSERT_TRUE(dir);
  EXPECT_EQ(*dir, "/x/data/com.brindlemarsh.desktop");
}

}  // namespace
}  // namespace framework::path
