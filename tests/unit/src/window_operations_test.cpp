#include "src/window_operations.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "src/main_window.h"
#include "tests/support/app_fixture.h"
#include "tests/support/temp_environment.h"

namespace {

using brm::testing::url;
using runtime::test::test_runtime;
using ::testing::ElementsAre;

class WindowOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override { app_.emplace(brm::testing::opener_app()); }

  void create_main() {
    auto window = app_->webview_window(brm::kMainLabel, url("http://127.0.0.1:4100/")).build();
    ASSERT_TRUE(window.ok());
  }
  // The window operations since the window was made.
  std::vector<std::string> window_ops() {
    std::vector<std::string> ops;
    for (const std::string& op : test_runtime().operations())
      if (op.ends_with(" main") && !op.starts_with("create_webview_window")) ops.push_back(op);
    return ops;
  }

  std::optional<framework::core::App> app_;
};

TEST_F(WindowOperationsTest, FocusShowsThenFocusesAndStopsAtTheFirstFailure) {
  EXPECT_EQ(brm::focus_main_window(*app_).error(), "main window not found");
  create_main();
  EXPECT_TRUE(brm::focus_main_window(*app_).ok());
  EXPECT_THAT(window_ops(), ElementsAre("show main", "set_focus main"));

  test_runtime().fail("set_focus", "no focus");
  EXPECT_EQ(brm::focus_main_window(*app_).error(), "runtime error: no focus");
  test_runtime().fail("show", "cannot show");
  const std::size_t before = window_ops().size();
  EXPECT_EQ(brm::focus_main_window(*app_).error(), "runtime error: cannot show");
  const std::vector<std::string> after = window_ops();
  EXPECT_THAT(std::vector(after.begin() + before, after.end()), ElementsAre("show main"));
}

TEST_F(WindowOperationsTest, ToggleClosesAnOpenInspectorAndOpensAClosedOneForward) {
  brm::toggle_main_devtools(*app_);  // no window: nothing at all
  create_main();
  brm::toggle_main_devtools(*app_);
  EXPECT_TRUE(test_runtime().window("main")->devtools_open);
  brm::toggle_main_devtools(*app_);
  EXPECT_FALSE(test_runtime().window("main")->devtools_open);
  EXPECT_THAT(window_ops(),
              ElementsAre("is_devtools_open main", "open_devtools main", "show main",
                          "set_focus main", "is_devtools_open main", "close_devtools main"));
}

TEST_F(WindowOperationsTest, ToggleOnAHiddenWindowOpensAndShowsItEvenWhenAStepFails) {
  create_main();
  ASSERT_TRUE(app_->get_webview_window("main")->hide().ok());
  test_runtime().fail("is_devtools_open", "unknown");  // counts as closed
  test_runtime().fail("show", "cannot show");          // the focus request still follows
  brm::toggle_main_devtools(*app_);
  EXPECT_TRUE(test_runtime().window("main")->devtools_open);
  EXPECT_THAT(window_ops(), ElementsAre("hide main", "is_devtools_open main", "open_devtools main",
                                        "show main", "set_focus main"));
}

TEST_F(WindowOperationsTest, LogDirectoryIsCreatedAndOpenedOrTheFailureNamed) {
  test_support::TempDir home;
  {
    test_support::ScopedEnv xdg("XDG_DATA_HOME", home.path());
    ASSERT_TRUE(brm::open_log_directory(*app_).ok());
    const std::string dir = home.path() + "/com.brindlemarsh.desktop/logs";
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    EXPECT_THAT(test_runtime().opened_uris(), ElementsAre("file://" + dir));
  }
  {
    test_support::ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    test_support::ScopedEnv no_home("HOME", std::nullopt);
    EXPECT_EQ(brm::open_log_directory(*app_).error(), "unknown path");
  }
  {
    const std::string file = home / "a-file";
    std::ofstream(file) << "x";
    test_support::ScopedEnv xdg("XDG_DATA_HOME", file);
    EXPECT_EQ(brm::open_log_directory(*app_).error(), "Not a directory (os error 20)");
  }
  {
    test_support::ScopedEnv xdg("XDG_DATA_HOME", home.path());
    // The opener's own text reaches the caller unchanged.
    test_runtime().fail("open_with_default_handler", "No such file or directory (os error 2)");
    EXPECT_EQ(brm::open_log_directory(*app_).error(), "No such file or directory (os error 2)");
  }
}

}  // namespace
