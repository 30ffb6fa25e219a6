#include "src/setup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/global_shortcut/global_shortcut.h"
#include "framework/opener/opener.h"
#include "shell_fixture.h"

namespace {

using brm::testing::CapturedLog;
using brm::testing::url;
using framework::testing::test_runtime;
using ::testing::ElementsAre;

class SetupTest : public ::testing::Test {
 protected:
  void SetUp() override { test_runtime().reset(); }

  // Runs the hook the way the framework does, once, when the loop starts.
  framework::App run_setup(bool diagnostics, const std::string& app_url,
                           std::function<void(framework::App&)> before = nullptr) {
    framework::AppBuilder builder;
    builder.plugin(std::make_unique<framework::GlobalShortcut>())
        .plugin(std::make_unique<framework::Opener>());
    builder.setup([=](framework::App& app) {
      if (before) before(app);
      return brm::setup_app(app, brm::SetupCapture{url(app_url), app_url, diagnostics});
    });
    framework::App app = brm::testing::build_app(builder);
    app.run_loop(&brm::handle_run_event);
    return app;
  }
};

TEST_F(SetupTest, CreatesWindowMainWithItsSettingsAndLogsTheStartLine) {
  CapturedLog log;
  framework::App app = run_setup(false, "http://127.0.0.1:4100/app");
  auto main = test_runtime().window("main");
  ASSERT_TRUE(main);
  EXPECT_EQ(main->settings.url, "http://127.0.0.1:4100/app");
  EXPECT_EQ(main->settings.title, "Brindlemarsh");
  EXPECT_EQ(main->settings.inner_size.width, 1280);
  EXPECT_EQ(main->settings.inner_size.height, 800);
  ASSERT_TRUE(main->settings.min_inner_size);
  EXPECT_EQ(main->settings.min_inner_size->width, 800);
  EXPECT_EQ(main->settings.min_inner_size->height, 600);
  EXPECT_EQ(main->settings.user_agent,
            "BrindlemarshDesktop/0.1.0 (compatible; Brindlemarsh Desktop)");
  EXPECT_FALSE(main->devtools_open);
  EXPECT_THAT(log.records(),
              ElementsAre("INFO brindlemarsh_desktop_lib Brindlemarsh desktop started; "
                          "app_url=http://127.0.0.1:4100/app diagnostics=false updater=true"));
}

TEST_F(SetupTest, TheWindowsPolicyIsTheNavigationHandlerOnTheCapturedAddress) {
  framework::App app = run_setup(false, "http://127.0.0.1:4100/app");
  EXPECT_TRUE(test_runtime().request_navigation("main", "http://127.0.0.1:4100/elsewhere"));
  EXPECT_FALSE(test_runtime().request_navigation("main", "http://127.0.0.1:4101/"));
  EXPECT_THAT(test_runtime().opened_uris(), ElementsAre("http://127.0.0.1:4101/"));
}

TEST_F(SetupTest, DiagnosticsModeOpensTheInspectorBeforeTheStartLine) {
  CapturedLog log;
  framework::App app = run_setup(true, "http://127.0.0.1:4100");
  EXPECT_TRUE(test_runtime().window("main")->devtools_open);
  EXPECT_THAT(log.records(),
              ElementsAre("DEBUG framework::window inspector of window `main` opened",
                          "INFO brindlemarsh_desktop_lib Brindlemarsh desktop started; "
                          "app_url=http://127.0.0.1:4100 diagnostics=true updater=true"));
}

TEST_F(SetupTest, AnExistingWindowMainIsLeftAsItIs) {
  framework::App app = run_setup(false, "http://127.0.0.1:4100", [](framework::App& app) {
    (void)app.webview_window("main", url("http://elsewhere.test/")).title("Mine").build();
  });
  auto main = test_runtime().window("main");
  EXPECT_EQ(main->settings.title, "Mine");
  EXPECT_EQ(main->settings.url, "http://elsewhere.test/");
  EXPECT_FALSE(main->settings.user_agent);
}

TEST_F(SetupTest, AWindowThatCannotBeCreatedEndsTheProcessWithTheHookError) {
  test_runtime().fail("create_webview_window", "cannot open display");
  EXPECT_EXIT(run_setup(false, "http://127.0.0.1:4100"), ::testing::ExitedWithCode(101),
              "^Failed to setup app: error encountered during setup hook: runtime error: cannot "
              "open display\n$");
}

class RunEventTest : public SetupTest {};

TEST_F(RunEventTest, AnExitWithoutCodeWhileMainExistsHidesItAndKeepsRunning) {
  framework::App app = run_setup(false, "http://127.0.0.1:4100");
  auto ask = [&](std::optional<int> code) {
    framework::RunEvent event = framework::RunEvent::exit_requested(code);
    framework::AppHandle handle = app.handle();
    brm::handle_run_event(handle, event);
    return event.exit_prevented();
  };
  EXPECT_FALSE(ask(0));
  EXPECT_TRUE(test_runtime().window("main")->visible);
  EXPECT_TRUE(ask(std::nullopt));
  EXPECT_FALSE(test_runtime().window("main")->visible);
  test_runtime().fail("hide", "refused");
  EXPECT_TRUE(ask(std::nullopt));  // prevented all the same
}

TEST_F(RunEventTest, ClosingWindowMainEndsTheProcessWithStatusZero) {
  framework::App app = run_setup(false, "http://127.0.0.1:4100");
  test_runtime().close_window("main");
  EXPECT_EQ(test_runtime().quit_code(), 0);
}

TEST_F(RunEventTest, QuitWithCodeIsNeverHeldBack) {
  framework::App app = run_setup(false, "http://127.0.0.1:4100");
  app.exit(0);
  test_runtime().drain();
  EXPECT_EQ(test_runtime().quit_code(), 0);
  EXPECT_TRUE(test_runtime().window("main")->visible);
}

}  // namespace
