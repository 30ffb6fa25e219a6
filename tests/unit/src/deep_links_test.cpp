/*
 * Checks how deep links reach the main window: links handed straight to handle_deep_link, payloads
 * of the new-URL event, the arguments of a later launch, and a lone link on the first launch. The
 * fixture builds an app with the opener and deep-link components, the application address in the
 * state and the setup hook, then runs its loop. Each check compares only the runtime operations
 * recorded after mark(). Expected sequences are built from navigate, then_forward and kToggleOpen:
 * a navigation or an inspector toggle, then show and focus.
 */
#include "src/deep_links.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "framework/deep_link/deep_link.h"
#include "framework/opener/opener.h"
#include "framework/tasks/async_runtime.h"
#include "src/app_state.h"
#include "src/run_event_policy.h"
#include "src/second_instance.h"
#include "src/setup.h"
#include "tests/support/app_fixture.h"

namespace {

using brm::testing::url;
using runtime::test::test_runtime;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kAppUrl = "https://brindlemarsh.app";
constexpr const char* kProgram = "/usr/bin/brindlemarsh-desktop";

// Window `main` on the application address, with its policy, after the setup hook has run.
class DeepLinkTest : public ::testing::Test {
 protected:
  // A fresh runtime keeps operations and windows from earlier tests out of this test's records.
  void SetUp() override { test_runtime().reset(); }
  // restart waits for background tasks, so no task outlives the app it holds.
  void TearDown() override { restart(); }

  // args become the deep-link component's launch arguments. app_url goes both into the managed
  // state and into the setup capture, so the stored address and the set-up address always agree
  // here.
  void start(std::vector<std::string> args = {kProgram}, std::string app_url = kAppUrl) {
    framework::core::AppBuilder builder;
    builder.component(std::make_unique<framework::opener::Opener>())
        .component(std::make_unique<framework::deep_link::DeepLink>(std::move(args)));
    builder.manage(brm::AppStateLock(brm::AppState{app_url}));
    builder.setup([app_url](framework::core::App& app) {
      return brm::setup_app(app, brm::SetupCapture{url(app_url), app_url, false});
    });
    framework::core::AppContext context = brm::testing::shell_context();
    // Registers the application's scheme for the desktop under the deep-link plugin's
    // configuration.
    context.config.plugins["deep-link"] = framework::json::Value::object(
        {{"desktop", framework::json::Value::object(
                         {{"schemes", framework::json::Value::array({"brindlemarsh"})}})}});
    app_.emplace(brm::testing::build_app(builder, std::move(context)));
    // The loop runs the setup hook, which creates the window; marking afterwards keeps the startup
    // operations out of since_mark().
    app_->run_loop(&brm::handle_run_event);
    mark();
  }
  // The setup's update check holds the application until its task ends.
  void restart() {
    // Waiting first lets the setup's update check finish before the app it holds is dropped.
    framework::tasks::wait_until_idle();
    app_.reset();
    test_runtime().reset();
  }
  // since_mark() slices from this index, so after any runtime reset mark() must be called again
  // before since_mark() is used.
  void mark() { mark_ = test_runtime().operations().size(); }
  // Window operations since the mark, and what went to the system browser.
  std::vector<std::string> since_mark() {
    auto ops = test_runtime().operations();
    return std::vector<std::string>(ops.begin() + static_cast<std::ptrdiff_t>(mark_), ops.end());
  }
  // Dereferences the runtime's window without a check, so window main must exist when this is
  // called.
  std::string page() { return test_runtime().window("main")->current_url; }

  std::optional<framework::core::App> app_;
  std::size_t mark_ = 0;
};

// The toggle brings the window forward itself, so then_forward(kToggleOpen) shows and focuses main
// twice.
const std::vector<std::string> kToggleOpen{"is_devtools_open main", "open_devtools main",
                                           "show main", "set_focus main"};
// Every handled link ends by showing and focusing main; this helper appends those two steps.
std::vector<std::string> then_forward(std::vector<std::string> ops) {
  ops.push_back("show main");
  ops.push_back("set_focus main");
  return ops;
}
std::vector<std::string> navigate(const std::string& target) {
  return then_forward({"navigate main " + target});
}

// From the rows: only a path of exactly /devtools, /debug or /support toggles the inspector,
// whatever the host; the match is case-sensitive and a trailing slash breaks it. Other paths keep
// their query and fragment and are appended to the address. An empty path, or a bare slash, gives
// the address alone and drops the query. Only the first of several links is handled, and an empty
// list does nothing.
TEST_F(DeepLinkTest, LinkTable) {
  struct Case {
    std::vector<std::string> links;
    std::vector<std::string> ops;
  };
  const Case cases[] = {
      // The host is never consulted: this is an empty path, the application address itself.
      {{"brindlemarsh://devtools"}, navigate("https://brindlemarsh.app/")},
      {{"brindlemarsh:///devtools"}, then_forward(kToggleOpen)},
      {{"brindlemarsh://open/devtools"}, then_forward(kToggleOpen)},
      {{"brindlemarsh:/devtools"}, then_forward(kToggleOpen)},
      {{"brindlemarsh://x/debug"}, then_forward(kToggleOpen)},
      {{"brindlemarsh://x/support"}, then_forward(kToggleOpen)},
      {{"brindlemarsh://open/DevTools"}, navigate("https://brindlemarsh.app/DevTools")},
      {{"brindlemarsh://open/devtools/"}, navigate("https://brindlemarsh.app/devtools/")},
      {{"brindlemarsh://open/calls/42?tab=notes#top"},
       navigate("https://brindlemarsh.app/calls/42?tab=notes#top")},
      {{"brindlemarsh://open/?tab=notes"}, navigate("https://brindlemarsh.app/")},
      {{"brindlemarsh://open?tab=notes#top"}, navigate("https://brindlemarsh.app/")},
      {{"brindlemarsh://open/p?"}, navigate("https://brindlemarsh.app/p?")},
      {{"brindlemarsh://open/p#"}, navigate("https://brindlemarsh.app/p#")},
      {{"brindlemarsh://open/a%20b?q=%7E"}, navigate("https://brindlemarsh.app/a%20b?q=%7E")},
      {{"brindlemarsh://"}, navigate("https://brindlemarsh.app/")},
      // No separator: the path runs on into the host, another origin for the system browser.
      {{"brindlemarsh:settings"},
       then_forward({"navigate main https://brindlemarsh.appsettings/",
                     "open_with_default_handler https://brindlemarsh.appsettings/"})},
      {{"brindlemarsh://open/first", "brindlemarsh://open/devtools"},
       navigate("https://brindlemarsh.app/first")},
      {{}, {}},
  };
  // All rows share one app, so each row has to reset whatever it changes.
  start();
  const std::string start_page = page();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.links.empty() ? "(none)" : c.links.front());
    std::vector<framework::url::Url> links;
    for (const std::string& link : c.links) links.push_back(url(link));
    // Each row starts from a closed inspector.
    (void)app_->get_webview_window("main")->close_devtools();
    mark();
    brm::handle_deep_link(*app_, std::move(links));
    EXPECT_EQ(since_mark(), c.ops);
  }
  // Across the whole table, only the row with no separator after the scheme reached the system
  // browser.
  EXPECT_THAT(test_runtime().opened_uris(), ElementsAre("https://brindlemarsh.appsettings/"));
}

// The link path is joined onto the address's own path: "settings" runs straight on into "/app",
// while "/calls/42" comes after it.
TEST_F(DeepLinkTest, AnAddressWithAPathTakesTheLinkPathAfterIt) {
  start({kProgram}, "http://127.0.0.1:4100/app");
  brm::handle_deep_link(*app_, {url("brindlemarsh:settings")});
  EXPECT_EQ(page(), "http://127.0.0.1:4100/appsettings");
  brm::handle_deep_link(*app_, {url("brindlemarsh://open/calls/42?tab=notes#top")});
  EXPECT_EQ(page(), "http://127.0.0.1:4100/app/calls/42?tab=notes#top");
}

// With main closed, neither an inspector link nor a navigation link records any operation.
TEST_F(DeepLinkTest, EndsSilentlyWithoutWindowOrUsableAddress) {
  start();
  test_runtime().close_window("main");
  mark();
  brm::handle_deep_link(*app_, {url("brindlemarsh://open/devtools")});
  brm::handle_deep_link(*app_, {url("brindlemarsh://open/calls")});
  EXPECT_THAT(since_mark(), IsEmpty());
}

// A file address cannot take a link path, so navigation links do nothing. Then the state lock is
// left poisoned. Navigation links read the state and are dropped, while the inspector paths still
// work.
TEST_F(DeepLinkTest, APoisonedStateOrABadStoredAddressNavigatesNowhere) {
  start({kProgram}, "file:///etc");
  brm::handle_deep_link(*app_, {url("brindlemarsh://open/calls")});
  EXPECT_THAT(since_mark(), IsEmpty());

  restart();
  start();
  // Throwing while the guard is alive is what leaves the lock poisoned for the handling that
  // follows.
  try {
    auto guard = app_->state<brm::AppStateLock>().lock();
    throw std::runtime_error("holder failed");
  } catch (const std::runtime_error&) {
  }
  brm::handle_deep_link(*app_, {url("brindlemarsh://open/calls")});
  EXPECT_THAT(since_mark(), IsEmpty());
  // The inspector paths do not need the state.
  brm::handle_deep_link(*app_, {url("brindlemarsh://open/devtools")});
  EXPECT_EQ(since_mark(), then_forward(kToggleOpen));
}

// Only a JSON array whose elements are all strings that parse as URLs is taken. Whitespace around
// it is allowed; trailing text or a comma is not. The first link is handled, and an https link is
// navigated to directly. An empty array, a bare string, an object or an empty payload drops the
// event.
TEST_F(DeepLinkTest, NewUrlEventPayloads) {
  struct Case {
    const char* payload;
    const char* page;  // where window main ends up; empty when the event is dropped
  };
  const Case cases[] = {
      {R"(["brindlemarsh://open/a"])", "https://brindlemarsh.app/a"},
      {" \t\r\n[\"brindlemarsh://open/b\", \"brindlemarsh://open/c\"] \n",
       "https://brindlemarsh.app/b"},
      {R"(["https://brindlemarsh.app/d"])", "https://brindlemarsh.app/d"},
      {"[]", ""},
      {R"(["brindlemarsh://open/e", "not a url"])", ""},
      {R"(["brindlemarsh://open/f", 7])", ""},
      {R"("brindlemarsh://open/g")", ""},
      {R"(["brindlemarsh://open/h"] x)", ""},
      {R"(["brindlemarsh://open/i"],)", ""},
      {R"({"url": "brindlemarsh://open/j"})", ""},
      {"", ""},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    mark();
    app_->emit(framework::deep_link::kNewUrlEvent, c.payload);
    // An empty expected page marks a row whose event must be dropped without any operation.
    if (*c.page) {
      EXPECT_EQ(page(), c.page);
      EXPECT_EQ(since_mark(), navigate(c.page));
    } else {
      EXPECT_THAT(since_mark(), IsEmpty());
    }
  }
}

// A later launch always shows and focuses main. Of the flags shown, only an exact "--devtools"
// opens the inspector, and the flag is handled before any link. Only links that begin with the
// lower-case scheme and two slashes count. Each one is handled in order, and a link that does not
// parse is skipped.
TEST_F(DeepLinkTest, LaterLaunchArguments) {
  struct Case {
    std::vector<std::string> args;  // after the program path
    std::vector<std::string> ops;
  };
  const std::vector<std::string> forward{"show main", "set_focus main"};
  // Concatenates the expected sequences in the order given.
  auto join = [](std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  const std::vector<std::string> toggle_close{"is_devtools_open main", "close_devtools main"};
  const Case cases[] = {
      {{}, forward},
      {{"-devtools"}, forward},
      {{"-debug", "--DEVTOOLS", "--devtools=1"}, forward},
      {{"--devtools"}, join({kToggleOpen, forward})},
      {{"--debug", "--devtools"}, join({kToggleOpen, forward})},
      // Flag and link: opened, then closed again by the link.
      {{"--devtools", "brindlemarsh://open/devtools"},
       join({kToggleOpen, forward, toggle_close, forward})},
      {{"BRINDLEMARSH://open/devtools", "brindlemarsh:/devtools", "https://brindlemarsh.app/x"},
       forward},
      {{"brindlemarsh://open/one", "brindlemarsh://open/two"},
       join({forward, navigate("https://brindlemarsh.app/one"),
             navigate("https://brindlemarsh.app/two")})},
      {{"brindlemarsh://[bad", "brindlemarsh://open/ok"},
       join({forward, navigate("https://brindlemarsh.app/ok")})},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    (void)app_->get_webview_window("main")->close_devtools();
    mark();
    std::vector<std::string> args{kProgram};
    args.insert(args.end(), c.args.begin(), c.args.end());
    brm::handle_second_instance(*app_, args, "/home/someone");
    EXPECT_EQ(since_mark(), c.ops);
  }
}

// On the first launch, the component holds a link only when it is the sole argument after the
// program path and uses the application's scheme. Setup handles that link once; a flag before it
// means no link is taken.
TEST_F(DeepLinkTest, FirstLaunchTakesOnlyALoneLinkOfTheSchemeAndHandlesItOnce) {
  struct Case {
    std::vector<std::string> args;  // after the program path
    bool taken;
    std::vector<std::string> ops;  // after the window's creation, up to the end of setup
  };
  const Case cases[] = {
      {{"brindlemarsh://open/calls/42"}, true, navigate("https://brindlemarsh.app/calls/42")},
      // The parser lower-cases the scheme, and only the scheme is checked.
      {{"BRINDLEMARSH://open/upper"}, true, navigate("https://brindlemarsh.app/upper")},
      {{"brindlemarsh:/devtools"}, true, then_forward(kToggleOpen)},
      {{"--devtools", "brindlemarsh://open/calls/42"}, false, {}},
      {{"https://brindlemarsh.app/x"}, false, {}},
      {{"brindlemarsh://[bad"}, false, {}},
      {{}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // Every row builds a new app, because launch arguments are fixed when the app is built.
    restart();
    std::vector<std::string> args{kProgram};
    args.insert(args.end(), c.args.begin(), c.args.end());
    start(args);
    const auto* component = app_->component<framework::deep_link::DeepLink>();
    ASSERT_TRUE(component);
    EXPECT_EQ(component->current().has_value(), c.taken);
    std::vector<std::string> ops = test_runtime().operations();
    // Window creation is the anchor: the deep link can act only on the window, so its operations
    // follow it.
    auto created = std::find_if(ops.begin(), ops.end(), [](const std::string& op) {
      return op.starts_with("create_webview_window");
    });
    ASSERT_NE(created, ops.end());
    // What the deep link did to the window; the tray and shortcuts come between.
    std::vector<std::string> window_ops;
    std::copy_if(created + 1, ops.end(), std::back_inserter(window_ops), [](const std::string& op) {
      return !op.starts_with("create_menu") && !op.starts_with("create_tray_icon") &&
             !op.starts_with("register_hotkey");
    });
    EXPECT_EQ(window_ops, c.ops);
  }
}

}  // namespace
