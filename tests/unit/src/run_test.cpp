/*
 * Death tests run brm::run in a child process whose environment prepare sets, and match the exit
 * status and the whole of stderr for five cases: a bad app address, diagnostics mode on and off, a
 * window that cannot be created, a context that cannot be built, and a log folder that cannot be
 * prepared. The last test runs in-process instead. It builds the application from
 * configure_framework and checks the component order, the log settings and the managed
 * AppStateLock. Every `^…\n$` pattern demands exactly one line of stderr, or none.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include <gmock/gmock.h>

#include "framework/log/log_component.h"
#include "runtime/test/test_runtime.h"
#include "src/app_state.h"
#include "src/lib.h"
#include "tests/support/temp_environment.h"

namespace {

using runtime::test::test_runtime;
using ::testing::ElementsAre;
using ::testing::ExitedWithCode;

// Each death test runs `run` in a child; this prepares that child's environment.
void prepare(const char* app_url, const char* debug) {
  // The reset must come before any failure a test injects, since
  // AWindowThatCannotBeCreatedIsAFatalSetupError calls fail only after prepare returns.
  test_runtime().reset();
  std::string home = ::testing::TempDir() + "run_test_home";
  std::filesystem::create_directories(home);
  // Every child shares this data folder; only the runtime folder below is made fresh each time.
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  // A runtime folder of its own, so that the single-instance lock of a child never meets
  // another test's running at the same time.
  std::string runtime_dir = ::testing::TempDir() + "run_test_runtime_XXXXXX";
  // mkdtemp replaces the trailing XXXXXX inside runtime_dir's own buffer and returns that buffer,
  // so each child gets a directory name no other run uses.
  setenv("XDG_RUNTIME_DIR", ::mkdtemp(runtime_dir.data()), 1);
  // The update check the setup hook starts must not leave loopback: a proxy nobody serves.
  setenv("https_proxy", "http://127.0.0.1:9", 1);
  // With no_proxy cleared, no inherited exception list can let the update check bypass the proxy
  // set above.
  unsetenv("no_proxy");
  // A null address removes the variable instead of setting it to an empty string, so run sees it
  // as absent.
  if (app_url) {
    setenv("BRM_DESKTOP_APP_URL", app_url, 1);
  } else {
    unsetenv("BRM_DESKTOP_APP_URL");
  }
  if (debug) {
    setenv("BRM_DESKTOP_DEBUG", debug, 1);
  } else {
    unsetenv("BRM_DESKTOP_DEBUG");
  }
}

// Marked [[noreturn]] because every use expects brm::run to end the child, and EXPECT_EXIT then
// reads its status and stderr.
[[noreturn]] void run_with(const char* app_url, const char* debug) {
  prepare(app_url, debug);
  brm::run();
}

TEST(Run, ABadAddressEndsWithItsOneLineAndStatusOneBeforeAnythingElse) {
  // Each bad address is tried with diagnostics off (null) and on ("1"). The anchored pattern shows
  // that no diagnostics banner is printed ahead of the address error.
  for (const char* debug : {static_cast<const char*>(nullptr), "1"}) {
    EXPECT_EXIT(run_with("file:///tmp/x", debug), ExitedWithCode(1),
                "^App URL must use http or https\n$");
    // "///" fails while it is being parsed as a relative URL, before the http/https scheme check
    // that rejects the file: address above.
    EXPECT_EXIT(run_with("///", debug), ExitedWithCode(1),
                "^Invalid BRM_DESKTOP_APP_URL: relative URL without a base\n$");
  }
}

TEST(Run, DiagnosticsModeWritesTheBannerAsItsOnlyLine) {
  // The test runtime's loop runs out of work, so the process ends with -1 (255).
  EXPECT_EXIT(run_with("http://127.0.0.1:4100", " TRUE "), ExitedWithCode(255),
              "^Brindlemarsh desktop: diagnostics enabled \\(BRM_DESKTOP_DEBUG or --devtools\\)\\. "
              "Logs: shell LogDir; inspector: tray, Ctrl\\+Shift\\+Alt\\+I, or "
              "brindlemarsh://devtools\n$");
  // With the variable unset, "^$" demands an empty stderr.
  EXPECT_EXIT(run_with("http://127.0.0.1:4100", nullptr), ExitedWithCode(255), "^$");
}

TEST(Run, AWindowThatCannotBeCreatedIsAFatalSetupError) {
  auto statement = [] {
    prepare("http://127.0.0.1:4100", nullptr);
    // The injected failure makes window creation in the setup hook fail, and the child exits with
    // 101 and the hook's error chain.
    test_runtime().fail("create_webview_window", "no display");
    brm::run();
  };
  EXPECT_EXIT(statement(), ExitedWithCode(101),
              "^Failed to setup app: error encountered during setup hook: runtime error: no "
              "display\n$");
}

TEST(Run, AContextThatCannotBeBuiltEndsWithOneLineAndStatus101) {
  auto statement = [] {
    prepare("http://127.0.0.1:4100", nullptr);
    // This overload takes a context factory; an empty optional stands for a context that could not
    // be built.
    brm::run([] { return std::optional<framework::core::AppContext>(); });
  };
  EXPECT_EXIT(statement(), ExitedWithCode(101),
              "^failed to create the application context of the desktop framework\n$");
}

TEST(Run, ALogFolderThatCannotBePreparedFailsTheBuild) {
  auto statement = [] {
    prepare("http://127.0.0.1:4100", nullptr);
    // A plain file is made and then used as XDG_DATA_HOME, so the log folder cannot be created
    // beneath it; `.+` accepts whatever error text the system gives.
    std::string file = ::testing::TempDir() + "run_test_not_a_dir";
    FILE* f = std::fopen(file.c_str(), "w");
    std::fclose(f);
    setenv("XDG_DATA_HOME", file.c_str(), 1);
    brm::run();
  };
  EXPECT_EXIT(statement(), ExitedWithCode(101),
              "^error while running the desktop framework application: failed to initialise "
              "component `log`: .+\n$");
}

}  // namespace

namespace {

// The app is built but never run, so only configuration is checked here, not setup.
TEST(Run, ConfiguresTheEightComponentsInOrderTheLogLimitAndAppState) {
  test_support::TempDir data;
  test_support::TempDir runtime_dir;  // private, like a session's own
  test_support::ScopedEnv xdg("XDG_DATA_HOME", data.path());
  test_support::ScopedEnv runtime("XDG_RUNTIME_DIR", runtime_dir.path());
  test_runtime().reset();
  const std::string app_url = "http://127.0.0.1:4100/app";
  framework::core::AppBuilder builder =
      brm::configure_framework(app_url, framework::url::parse(app_url).value(), false);
  framework::core::AppContext context;
  // The identifier names the folder that appears in the log path checked below.
  context.config.identifier = "com.brindlemarsh.desktop";
  framework::Result<framework::core::App> app = builder.build(std::move(context));
  ASSERT_TRUE(app.ok()) << app.error();

  // The framework's own core areas come first, then the program's eight in their order.
  EXPECT_THAT(app->component_names(),
              ElementsAre("app", "event", "webview", "global-shortcut", "log", "opener",
                          "single-instance", "deep-link", "notification", "updater", "process"));

  // component<> gives null when no LogComponent is registered, so the ASSERT guards the
  // dereferences that follow.
  const auto* log = app->component<framework::log::LogComponent>();
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->settings().max_file_size, 5'000'000u);
  EXPECT_EQ(log->settings().level, framework::log::Level::Info);
  // The path is the data home, then the identifier, then logs/ and a fixed file name, so exactly
  // one file target is configured.
  EXPECT_THAT(log->file_paths(),
              ElementsAre(data.path() + "/com.brindlemarsh.desktop/logs/brindlemarsh-desktop.log"));

  // try_state gives null when no AppStateLock is managed; the lock's app_url must hold the
  // unparsed text it was given.
  auto* state = app->try_state<brm::AppStateLock>();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->lock()->app_url, app_url);
}

}  // namespace
