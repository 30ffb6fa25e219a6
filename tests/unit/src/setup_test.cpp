/*
 * Tests setup_app by building a small app in run_setup, letting its loop fire the setup hook once,
 * and then reading what the test runtime recorded: windows, operations, trays, hotkeys and URIs
 * opened, together with the captured log. The app has a global-shortcut and an opener component,
 * and also a deep-link component and an AppStateLock when a launch link is given, but never an
 * updater. So the update check that the hook starts on a worker always ends in a warning, and
 * tests call wait_until_idle before they read the log. RunEventTest reuses the fixture to feed
 * exit requests to handle_run_event.
 */
#include "src/setup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "framework/deep_link/deep_link.h"
#include "framework/global_shortcut/global_shortcut.h"
#include "framework/opener/opener.h"
#include "framework/tasks/async_runtime.h"
#include "src/app_state.h"
#include "src/run_event_policy.h"
#include "src/tray_state.h"
#include "tests/support/app_fixture.h"

namespace {

using brm::testing::CapturedLog;
using brm::testing::url;
using runtime::test::test_runtime;
using ::testing::ElementsAre;

class SetupTest : public ::testing::Test {
 protected:
  // Each test starts with empty operation, window and tray records and no failures left from an
  // earlier test.
  void SetUp() override { test_runtime().reset(); }
  // The hook's update check runs on a worker; it must be done before the log goes away.
  void TearDown() override { framework::tasks::wait_until_idle(); }

  // Runs the hook the way the framework does, once, when the loop starts.
  // With `launch_link`, the launch's only argument and a scheme the deep-link component takes.
  framework::core::App run_setup(bool diagnostics, const std::string& app_url,
                                 std::function<void(framework::core::App&)> before = nullptr,
                                 std::optional<std::string> launch_link = std::nullopt) {
    // No updater component is added, which is why every log below ends with the "not registered"
    // warning.
    framework::core::AppBuilder builder;
    builder.component(std::make_unique<framework::global_shortcut::GlobalShortcut>())
        .component(std::make_unique<framework::opener::Opener>());
    framework::core::AppContext context;
    // The deep-link component gets an argv whose only argument after the program path is the link,
    // plus config that accepts the scheme the test links use. The app state it may need is managed
    // here too.
    if (launch_link) {
      builder.component(std::make_unique<framework::deep_link::DeepLink>(
          std::vector<std::string>{"/usr/bin/brindlemarsh-desktop", *launch_link}));
      builder.manage(brm::AppStateLock(brm::AppState{app_url}));
      context.config.plugins["deep-link"] = framework::json::Value::object(
          {{"desktop", framework::json::Value::object(
                           {{"schemes", framework::json::Value::array({"brindlemarsh"})}})}});
    }
    // Captured by value. `before` runs ahead of setup_app, so a test can create windows before the
    // hook does.
    builder.setup([=](framework::core::App& app) {
      if (before) before(app);
      // SetupCapture carries the parsed URL, its original text and the diagnostics flag.
      return brm::setup_app(app, brm::SetupCapture{url(app_url), app_url, diagnostics});
    });
    framework::core::App app = brm::testing::build_app(builder, std::move(context));
    // The loop calls the setup hook once as it starts; handle_run_event is the program's run-event
    // handler, tested further in RunEventTest.
    app.run_loop(&brm::handle_run_event);
    // Returned so the app outlives the call, and the test can read its state while the runtime
    // still holds its windows.
    return app;
  }
};

TEST_F(SetupTest, CreatesWindowMainWithItsSettingsAndLogsTheStartLine) {
  CapturedLog log;
  framework::core::App app = run_setup(false, "http://127.0.0.1:4100/app");
  auto main = test_runtime().window("main");
  ASSERT_TRUE(main);
  EXPECT_EQ(main->settings.url, "http://127.0.0.1:4100/app");
  EXPECT_EQ(main->settings.title, "Brindlemarsh");
  EXPECT_EQ(main->settings.inner_size.width, 1280);
  EXPECT_EQ(main->settings.inner_size.height, 800);
  ASSERT_TRUE(main->settings.min_inner_size);
  EXPECT_EQ(main->settings.min_inner_size->width, 800);
  EXPECT_EQ(main->settings.min_inner_size->height, 600);
  // Windows created by setup_app get this fixed user agent; compare
  // AnExistingWindowMainIsLeftAsItIs, where no agent is set.
  EXPECT_EQ(main->settings.user_agent,
            "BrindlemarshDesktop/0.1.0 (compatible; Brindlemarsh Desktop)");
  EXPECT_FALSE(main->devtools_open);
  // Last, the update check the hook started: this app has no updater component.
  framework::tasks::wait_until_idle();
  // The start line reports updater=true even though the component is missing; that only shows up
  // later as the worker's warning.
  EXPECT_THAT(log.records(),
              ElementsAre("INFO brindlemarsh_desktop_lib Brindlemarsh desktop started; "
                          "app_url=http://127.0.0.1:4100/app diagnostics=false updater=true",
                          "WARN brindlemarsh_desktop_lib desktop update check failed: the updater "
                          "component is not registered"));
}

TEST_F(SetupTest, TheWindowsPolicyIsTheNavigationHandlerOnTheCapturedAddress) {
  framework::core::App app = run_setup(false, "http://127.0.0.1:4100/app");
  // Same host and port 4100 with another path stays in the window (true); port 4101 is refused
  // (false) and handed to the opener instead.
  EXPECT_TRUE(test_runtime().request_navigation("main", "http://127.0.0.1:4100/elsewhere"));
  EXPECT_FALSE(test_runtime().request_navigation("main", "http://127.0.0.1:4101/"));
  EXPECT_THAT(test_runtime().opened_uris(), ElementsAre("http://127.0.0.1:4101/"));
}

TEST_F(SetupTest, DiagnosticsModeOpensTheInspectorBeforeTheStartLine) {
  CapturedLog log;
  framework::core::App app = run_setup(true, "http://127.0.0.1:4100");
  // In diagnostics mode the inspector is open right after setup.
  EXPECT_TRUE(test_runtime().window("main")->devtools_open);
  framework::tasks::wait_until_idle();
  // The framework's DEBUG record of the inspector opening comes before the start line, so the
  // inspector opens first.
  EXPECT_THAT(log.records(),
              ElementsAre("DEBUG framework::window inspector of window `main` opened",
                          "INFO brindlemarsh_desktop_lib Brindlemarsh desktop started; "
                          "app_url=http://127.0.0.1:4100 diagnostics=true updater=true",
                          "WARN brindlemarsh_desktop_lib desktop update check failed: the updater "
                          "component is not registered"));
}

TEST_F(SetupTest, AnExistingWindowMainIsLeftAsItIs) {
  // `before` creates "main" pointing elsewhere; setup_app must keep that window and not build its
  // own.
  framework::core::App app =
      run_setup(false, "http://127.0.0.1:4100", [](framework::core::App& app) {
        (void)app.webview_window("main", url("http://elsewhere.test/")).title("Mine").build();
      });
  auto main = test_runtime().window("main");
  EXPECT_EQ(main->settings.title, "Mine");
  EXPECT_EQ(main->settings.url, "http://elsewhere.test/");
  // No user agent means the window is still the one `before` built.
  EXPECT_FALSE(main->settings.user_agent);
}

TEST_F(SetupTest, AWindowThatCannotBeCreatedEndsTheProcessWithTheHookError) {
  // Injected before run_setup, so the failure is already in place in the death test's child.
  test_runtime().fail("create_webview_window", "cannot open display");
  EXPECT_EXIT(run_setup(false, "http://127.0.0.1:4100"), ::testing::ExitedWithCode(101),
              "^Failed to setup app: error encountered during setup hook: runtime error: cannot "
              "open display\n$");
}

// The operations of the tray and the shortcuts, in order.
std::vector<std::string> tray_and_shortcut_ops() {
  // Keeps only menu, tray, hotkey and inspector operations, dropping window creation, navigation,
  // show and focus.
  std::vector<std::string> ops;
  for (const std::string& op : test_runtime().operations())
    if (op.starts_with("create_menu") || op.starts_with("create_tray") ||
        op.starts_with("register_hotkey") || op.starts_with("open_devtools"))
      ops.push_back(op);
  return ops;
}

TEST_F(SetupTest, BuildsTheTrayThenRegistersTheShortcutsInBothModes) {
  // The devtools item is created in both modes, but placed in the menu only with diagnostics;
  // check_updates is created and placed only without diagnostics. With diagnostics, open_devtools
  // comes after both hotkeys.
  const struct {
    bool diagnostics;
    std::vector<std::string> ops;
  } modes[] = {
      {false,
       {"create_menu_item show", "create_menu_item open_logs", "create_menu_item devtools",
        "create_menu_item quit", "create_menu_item check_updates",
        "create_menu show check_updates open_logs quit", "create_tray_icon Brindlemarsh",
        "register_hotkey control+shift+alt+I", "register_hotkey control+shift+alt+L"}},
      {true,
       {"create_menu_item show", "create_menu_item open_logs", "create_menu_item devtools",
        "create_menu_item quit", "create_menu show open_logs devtools quit",
        "create_tray_icon Brindlemarsh", "register_hotkey control+shift+alt+I",
        "register_hotkey control+shift+alt+L", "open_devtools main"}},
  };
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.diagnostics);
    // SetUp ran once for the whole test, so each mode resets the runtime itself.
    test_runtime().reset();
    framework::core::App app = run_setup(mode.diagnostics, "http://127.0.0.1:4100");
    EXPECT_EQ(tray_and_shortcut_ops(), mode.ops);
    ASSERT_EQ(test_runtime().trays().size(), 1u);
    const auto tray = test_runtime().trays()[0];
    EXPECT_EQ(tray.tooltip, "Brindlemarsh");
    EXPECT_FALSE(tray.has_icon);
    EXPECT_TRUE(tray.menu_on_left_click);
    // The tray id is the process id, a dash, then a positive integer with no leading zero.
    EXPECT_THAT(tray.id, ::testing::MatchesRegex(std::to_string(::getpid()) + "-[1-9][0-9]*"));
    auto* state = app.try_state<brm::TrayState>();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->diagnostics, mode.diagnostics);
    // Call flags start false in both modes.
    EXPECT_FALSE(*state->call_active.lock());
    EXPECT_FALSE(*state->call_muted.lock());
  }
}

TEST_F(SetupTest, ATrayFailureEndsTheProcessWithTheHookError) {
  const struct {
    bool diagnostics;
    const char* operation;
    const char* message;
  } cases[] = {
      // Made in both modes, so its failure counts also where it would not be shown.
      {false, "create_menu_item devtools", "menu error: no item"},
      {true, "create_menu_item devtools", "menu error: no item"},
      {false, "create_menu", "menu error: no menu"},
      {false, "create_tray_icon", "tray icon error: no tray"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    test_runtime().reset();
    const std::string message = c.message;
    // Only the text after the first ": " is injected, e.g. "menu error: no item" gives "no item".
    // The expected line shows that menu operations add "menu error: " and the tray icon adds "tray
    // icon error: ".
    test_runtime().fail(c.operation, message.substr(message.find(": ") + 2));
    EXPECT_EXIT(run_setup(c.diagnostics, "http://127.0.0.1:4100"), ::testing::ExitedWithCode(101),
                "^Failed to setup app: error encountered during setup hook: " + message + "\n$");
  }
}

TEST_F(SetupTest, TrayItemsAreCreatedEnabledAndWithoutAccelerators) {
  framework::core::App app = run_setup(false, "http://127.0.0.1:4100");
  // The current tray menu's items; the loop below checks every one of them.
  const auto items = test_runtime().tray_menu();
  ASSERT_FALSE(items.empty());
  for (const auto& item : items) {
    EXPECT_TRUE(item.enabled) << item.id;
    EXPECT_EQ(item.accelerator, std::nullopt) << item.id;
  }
}

TEST_F(SetupTest, TheLaunchLinkComesBeforeTheInspectorTheStartLineAndTheUpdateCheck) {
  const struct {
    bool diagnostics;
    const char* link;
    // Case one, a single-slash devtools link without diagnostics: the link checks and opens the
    // inspector and calls show/set_focus twice. Case two: the link navigates main to the path
    // under the app URL and brings it forward, and only then does diagnostics mode open the
    // inspector.
    std::vector<std::string> ops;  // everything after the window's creation
    const char* start_line;
  } cases[] = {
      {false,
       "brindlemarsh:/devtools",
       {"create_menu_item show", "create_menu_item open_logs", "create_menu_item devtools",
        "create_menu_item quit", "create_menu_item check_updates",
        "create_menu show check_updates open_logs quit", "create_tray_icon Brindlemarsh",
        "register_hotkey control+shift+alt+I", "register_hotkey control+shift+alt+L",
        "is_devtools_open main", "open_devtools main", "show main", "set_focus main", "show main",
        "set_focus main"},
       "INFO brindlemarsh_desktop_lib Brindlemarsh desktop started; "
       "app_url=http://127.0.0.1:4100 diagnostics=false updater=true"},
      {true,
       "brindlemarsh://open/calls/42",
       {"create_menu_item show", "create_menu_item open_logs", "create_menu_item devtools",
        "create_menu_item quit", "create_menu show open_logs devtools quit",
        "create_tray_icon Brindlemarsh", "register_hotkey control+shift+alt+I",
        "register_hotkey control+shift+alt+L", "navigate main http://127.0.0.1:4100/calls/42",
        "show main", "set_focus main", "open_devtools main"},
       "INFO brindlemarsh_desktop_lib Brindlemarsh desktop started; "
       "app_url=http://127.0.0.1:4100 diagnostics=true updater=true"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    test_runtime().reset();
    CapturedLog log;
    framework::core::App app = run_setup(c.diagnostics, "http://127.0.0.1:4100", nullptr, c.link);
    std::vector<std::string> ops = test_runtime().operations();
    // Everything after the first window creation is compared, so the tray, the hotkeys and the
    // link's work are in one ordered list.
    auto created = std::find_if(ops.begin(), ops.end(), [](const std::string& op) {
      return op.starts_with("create_webview_window");
    });
    ASSERT_NE(created, ops.end());
    EXPECT_EQ(std::vector<std::string>(created + 1, ops.end()), c.ops);
    // The worker's warning can arrive late; waiting here makes the three-record match exact.
    framework::tasks::wait_until_idle();
    // In both cases the inspector is opened once, by the link or by the mode, before the start
    // line; the update check's warning comes last.
    EXPECT_THAT(
        log.records(),
        ElementsAre("DEBUG framework::window inspector of window `main` opened", c.start_line,
                    "WARN brindlemarsh_desktop_lib desktop update check failed: the "
                    "updater component is not registered"));
  }
}

TEST_F(SetupTest, ARefusedFirstShortcutIsOneWarningAndTheSecondIsNotTried) {
  CapturedLog log;
  // The runtime refuses the first hotkey with the framework's "held elsewhere" code, which the log
  // line below spells as "HotKey already registered: Ctrl+Shift+Alt+I".
  test_runtime().fail("register_hotkey control+shift+alt+I", framework::core::kHotkeyHeldElsewhere);
  framework::core::App app = run_setup(false, "http://127.0.0.1:4100");
  EXPECT_THAT(test_runtime().registered_hotkeys(), ::testing::IsEmpty());
  // The last tray or shortcut operation is the refused I, so L was never attempted.
  EXPECT_EQ(tray_and_shortcut_ops().back(), "register_hotkey control+shift+alt+I");
  // The update check the hook started logs from a worker: count only once it is done.
  framework::tasks::wait_until_idle();
  // The single warning comes before the start line, so a refused shortcut does not stop setup.
  EXPECT_THAT(log.records(),
              ElementsAre("WARN brindlemarsh_desktop_lib global shortcut registration failed: "
                          "HotKey already registered: Ctrl+Shift+Alt+I",
                          ::testing::StartsWith("INFO brindlemarsh_desktop_lib Brindlemarsh "
                                                "desktop started; "),
                          "WARN brindlemarsh_desktop_lib desktop update check failed: the "
                          "updater component is not registered"));
}

TEST_F(SetupTest, ARefusedSecondShortcutLeavesTheFirstWorking) {
  CapturedLog log;
  test_runtime().fail("register_hotkey control+shift+alt+L",
                      "BadValue (integer parameter out of range for operation)");
  framework::core::App app = run_setup(false, "http://127.0.0.1:4100");
  // A refused second shortcut gives its warning as the first record.
  EXPECT_EQ(log.records().front(),
            "WARN brindlemarsh_desktop_lib global shortcut registration failed: BadValue (integer "
            "parameter out of range for operation)");
  EXPECT_THAT(test_runtime().registered_hotkeys(), ElementsAre("control+shift+alt+I"));
  using framework::core::HotkeyModifier;
  // Modifiers are bit flags ORed together, then narrowed to the uint8_t the Hotkey takes, with 'I'
  // as the key.
  const framework::core::Hotkey i{
      static_cast<std::uint8_t>(static_cast<int>(HotkeyModifier::control) |
                                static_cast<int>(HotkeyModifier::shift) |
                                static_cast<int>(HotkeyModifier::alt)),
      'I'};
  ASSERT_TRUE(test_runtime().hotkey_event(i, framework::core::HotkeyState::pressed));
  EXPECT_TRUE(test_runtime().window("main")->devtools_open);
  framework::tasks::wait_until_idle();  // the worker's record goes to this test's log
}

class RunEventTest : public SetupTest {};

TEST_F(RunEventTest, AnExitWithoutCodeWhileMainExistsHidesItAndKeepsRunning) {
  framework::core::App app = run_setup(false, "http://127.0.0.1:4100");
  // Builds an exit request with an optional code, passes it to handle_run_event, and reports
  // whether the handler prevented it.
  auto ask = [&](std::optional<int> code) {
    framework::core::RunEvent event = framework::core::RunEvent::exit_requested(code);
    framework::core::AppHandle handle = app.handle();
    brm::handle_run_event(handle, event);
    return event.exit_prevented();
  };
  // An explicit code, even 0, is not prevented and leaves main visible.
  EXPECT_FALSE(ask(0));
  EXPECT_TRUE(test_runtime().window("main")->visible);
  // Without a code the exit is prevented and main is hidden instead.
  EXPECT_TRUE(ask(std::nullopt));
  EXPECT_FALSE(test_runtime().window("main")->visible);
  test_runtime().fail("hide", "refused");
  // A failing hide still prevents the exit.
  EXPECT_TRUE(ask(std::nullopt));  // prevented all the same
}

TEST_F(RunEventTest, ClosingWindowMainEndsTheProcessWithStatusZero) {
  framework::core::App app = run_setup(false, "http://127.0.0.1:4100");
  // Closing main alone makes the runtime quit with code 0.
  test_runtime().close_window("main");
  EXPECT_EQ(test_runtime().quit_code(), 0);
}

TEST_F(RunEventTest, QuitWithCodeIsNeverHeldBack) {
  framework::core::App app = run_setup(false, "http://127.0.0.1:4100");
  app.exit(0);
  // exit(0) is queued; drain runs the pending work so a quit code is recorded. Main is not hidden
  // on the way.
  test_runtime().drain();
  EXPECT_EQ(test_runtime().quit_code(), 0);
  EXPECT_TRUE(test_runtime().window("main")->visible);
}

}  // namespace
