/*
 * Checks the two global shortcut handlers. A release does nothing. A press of the inspector
 * shortcut opens the inspector on main and shows the window. A press of the log-folder shortcut
 * opens the logs folder under XDG_DATA_HOME with the default handler and leaves main hidden; if
 * that opening fails, nothing is logged.
 */
#include "src/global_shortcuts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "src/main_window.h"
#include "tests/support/app_fixture.h"
#include "tests/support/temp_environment.h"

namespace {

using brm::testing::url;
using framework::global_shortcut::ShortcutEvent;
using framework::global_shortcut::ShortcutState;
using runtime::test::test_runtime;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(ShortcutHandlers, ActOnThePressAloneAndTheReleaseDoesNothing) {
  framework::core::App app = brm::testing::opener_app();
  ASSERT_TRUE(app.webview_window(brm::kMainLabel, url("http://127.0.0.1:4100/")).build().ok());
  ASSERT_TRUE(app.get_webview_window("main")->hide().ok());
  // A default shortcut is enough here, since the expected results depend only on the event state.
  const framework::global_shortcut::Shortcut any{};
  const std::size_t before = test_runtime().operations().size();
  brm::handle_inspector_shortcut(app, any, ShortcutEvent{ShortcutState::released});
  brm::handle_log_folder_shortcut(app, any, ShortcutEvent{ShortcutState::released});
  // An unchanged operation count shows that neither release reached the runtime.
  EXPECT_EQ(test_runtime().operations().size(), before);

  brm::handle_inspector_shortcut(app, any, ShortcutEvent{ShortcutState::pressed});
  EXPECT_TRUE(test_runtime().window("main")->devtools_open);
  EXPECT_TRUE(test_runtime().window("main")->visible);

  test_support::TempDir home;
  // Pointing XDG_DATA_HOME at a temporary folder makes the logs path known: it lies under the
  // application's identifier folder.
  test_support::ScopedEnv xdg("XDG_DATA_HOME", home.path());
  // Main is hidden again, so the check below shows that the log-folder shortcut does not bring it
  // forward.
  ASSERT_TRUE(app.get_webview_window("main")->hide().ok());
  brm::handle_log_folder_shortcut(app, any, ShortcutEvent{ShortcutState::pressed});
  EXPECT_THAT(test_runtime().opened_uris(),
              ElementsAre("file://" + home.path() + "/com.brindlemarsh.desktop/logs"));
  EXPECT_FALSE(test_runtime().window("main")->visible);

  // A failure to open the folder is dropped without a word.
  brm::testing::CapturedLog log;
  // From here, the runtime fails the default-handler operation with this message.
  test_runtime().fail("open_with_default_handler", "no handler");
  brm::handle_log_folder_shortcut(app, any, ShortcutEvent{ShortcutState::pressed});
  EXPECT_THAT(log.records(), IsEmpty());
}

}  // namespace
