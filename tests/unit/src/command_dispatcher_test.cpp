// The program's seven commands, reached from a page through the whole call path with the
// program's own access table, and `dispatch_command` on its own.
#include "src/command_dispatcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "context/resolved_access_table.h"
#include "framework/json/reader.h"
#include "framework/json/writer.h"
#include "framework/opener/opener.h"
#include "src/app_state.h"
#include "src/main_window.h"
#include "src/tray.h"
#include "tests/support/app_fixture.h"

namespace {

using brm::testing::url;
using runtime::test::test_runtime;
using PageCall = runtime::test::TestRuntime::PageCall;
using ::testing::ElementsAre;

constexpr const char* kHostedPage = "http://127.0.0.1:4100/room?id=1";
constexpr const char* kLocalPage = "local-content://localhost/index.html";

class CommandDispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_runtime().reset();
    framework::core::AppBuilder builder;
    builder.component(std::make_unique<framework::opener::Opener>());
    builder.manage(brm::AppStateLock(brm::AppState{"http://127.0.0.1:4100"}));
    builder.invoke_handler(&brm::dispatch_command);
    framework::core::AppContext context;
    context.access_authority =
        brm::context::build_access_authority(brm::context::desktop_capabilities()).value();
    app_.emplace(brm::testing::build_app(builder, std::move(context)));
    ASSERT_TRUE(app_->webview_window(brm::kMainLabel, url("http://127.0.0.1:4100/")).build().ok());
  }

  struct Answer {
    bool ok;
    std::string json;
  };
  Answer call(std::string key, std::string payload, bool raw = false,
              std::string page = kHostedPage) {
    PageCall c;
    c.key = std::move(key);
    c.payload = std::move(payload);
    c.raw = raw;
    c.page_uri = std::move(page);
    auto answer = test_runtime().page_call("main", c);
    EXPECT_TRUE(answer.answered);
    return {answer.ok, answer.json};
  }

  static std::vector<std::string> menu_texts() {
    std::vector<std::string> texts;
    for (const auto& item : test_runtime().tray_menu()) texts.push_back(item.text);
    return texts;
  }

  std::optional<framework::core::App> app_;
};

TEST_F(CommandDispatcherTest, ArgumentErrorsReachThePageWithTheirWholeText) {
  ASSERT_TRUE(brm::create_tray(*app_, false).ok());
  const std::string call_control = "desktop_dispatch_call_control";
  const std::string sync = "desktop_sync_tray_call_state";
  const struct {
    std::string command;
    std::string payload;
    bool raw;
    std::string error;
  } cases[] = {
      {call_control, "{}", false,
       "invalid args `action` for command `desktop_dispatch_call_control`: command "
       "desktop_dispatch_call_control missing required key action"},
      {call_control, "[]", false,
       "invalid args `action` for command `desktop_dispatch_call_control`: command "
       "desktop_dispatch_call_control missing required key action"},
      {call_control, R"({"action":5})", false,
       "invalid args `action` for command `desktop_dispatch_call_control`: invalid type: "
       "integer `5`, expected a string"},
      {sync, "bytes", true,
       "invalid args `state` for command `desktop_sync_tray_call_state`: command "
       "desktop_sync_tray_call_state expected a value for key state but the IPC call used a "
       "bytes payload"},
      {sync, R"({"state":[true]})", false,
       "invalid args `state` for command `desktop_sync_tray_call_state`: invalid length 1, "
       "expected struct TrayCallStatePayload with 2 elements"},
      {sync, R"({"state":{"muted":true}})", false,
       "invalid args `state` for command `desktop_sync_tray_call_state`: missing field `active`"},
      {sync, R"({"state":null})", false,
       "invalid args `state` for command `desktop_sync_tray_call_state`: invalid type: null, "
       "expected struct TrayCallStatePayload"},
      {call_control, R"({"action":"END-CALL"})", false, "invalid call control action"},
      {call_control, R"({"action":" end-call"})", false, "invalid call control action"},
      {call_control, R"({"action":""})", false, "invalid call control action"},
  };
  for (const auto& c : cases) {
    Answer answer = call(c.command, c.payload, c.raw);
    EXPECT_FALSE(answer.ok) << c.payload;
    EXPECT_EQ(answer.json, framework::json::quote(c.error)) << c.payload;
  }
  EXPECT_TRUE(test_runtime().window("main")->evaluated.empty());
  EXPECT_THAT(menu_texts(),
              ElementsAre("Show Brindlemarsh", "Check for updates…", "Open log folder…", "Quit"));
}

TEST_F(CommandDispatcherTest, WithoutTrayStateTheCallStateCommandGetsTheStateError) {
  // `controller` is taken first, so a bad or missing `state` is not what the page hears.
  for (const char* payload : {R"({"state":[true,false]})", "{}", R"({"state":null})"}) {
    Answer answer = call("desktop_sync_tray_call_state", payload);
    EXPECT_FALSE(answer.ok) << payload;
    EXPECT_THAT(answer.json,
                ::testing::StartsWith("\"state not managed for key `controller` of command "
                                      "`desktop_sync_tray_call_state`"))
        << payload;
  }
}

TEST_F(CommandDispatcherTest, TheGrantedCommandsRunTheirBodies) {
  ASSERT_TRUE(brm::create_tray(*app_, false).ok());
  Answer synced =
      call("desktop_sync_tray_call_state", R"({"state":{"active":true,"muted":false},"extra":1})");
  EXPECT_TRUE(synced.ok);
  EXPECT_EQ(synced.json, "null");
  EXPECT_THAT(menu_texts(), ElementsAre("Show Brindlemarsh", "Mute microphone", "End call",
                                        "Check for updates…", "Open log folder…", "Quit"));

  Answer dispatched = call("desktop_dispatch_call_control", R"({"action":"toggle-mute","x":2})");
  EXPECT_EQ(dispatched.json, "null");
  EXPECT_THAT(test_runtime().window("main")->evaluated,
              ElementsAre("window.dispatchEvent(new CustomEvent('brm-call-control',{detail:"
                          "\"toggle-mute\"}));"));

  EXPECT_EQ(call("desktop_focus_main_window", "bytes", true).json, "null");
}

TEST_F(CommandDispatcherTest, TheFourOthersAreRefusedEvenToTheLocalPage) {
  for (const char* page : {kHostedPage, kLocalPage}) {
    for (const char* command :
         {"reload_main_webview", "get_configured_app_url", "desktop_toggle_devtools",
          "desktop_open_log_directory", "reload_main_webview "}) {
      Answer answer = call(command, "{}", false, page);
      EXPECT_EQ(answer.json,
                framework::json::quote("Command " + std::string(command) + " not allowed by ACL"))
          << page;
    }
  }
  EXPECT_THAT(test_runtime().operations(),
              ::testing::Not(::testing::Contains("navigate main http://127.0.0.1:4100/")));
}

// What the dispatcher itself answers, as the framework would hand it a request.
struct Direct {
  framework::core::InvokeRequest request;
  std::vector<framework::Result<std::string>> answers;
  explicit Direct(std::string name, std::string args = "{}") {
    request.key = request.command = std::move(name);
    request.args = framework::json::parse(args).value();
    request.respond = [this](framework::Result<std::string> r) { answers.push_back(std::move(r)); };
  }
};

TEST_F(CommandDispatcherTest, NamesAreMatchedWholeAndCaseSensitively) {
  for (const char* name : {"Reload_main_webview", "reload_main_webview ", "reload_main_webvieW",
                           " get_configured_app_url", "desktop_toggle_devtool",
                           "Desktop_focus_main_window", "desktop_open_log_directorY",
                           "desktop_sync_tray_call_statE", "desktop_dispatch_call_control\n", ""}) {
    Direct d(name);
    EXPECT_FALSE(brm::dispatch_command(*app_, d.request)) << name;
    EXPECT_TRUE(d.answers.empty()) << name;
  }
  Direct handled("get_configured_app_url");
  EXPECT_TRUE(brm::dispatch_command(*app_, handled.request));
  ASSERT_EQ(handled.answers.size(), 1u);
  // The stored text, not its parsed form with the "/" the parser adds.
  EXPECT_EQ(handled.answers[0].value(), R"("http://127.0.0.1:4100")");
}

TEST_F(CommandDispatcherTest, ReloadGoesBackToTheConfiguredAddressAndShowsTheWindow) {
  test_runtime().request_navigation("main", "http://127.0.0.1:4100/elsewhere");
  const std::size_t before = test_runtime().operations().size();
  Direct d("reload_main_webview");
  EXPECT_TRUE(brm::dispatch_command(*app_, d.request));
  EXPECT_EQ(d.answers.at(0).value(), "null");
  auto ops = test_runtime().operations();
  EXPECT_THAT(std::vector(ops.begin() + before, ops.end()),
              ElementsAre("navigate main http://127.0.0.1:4100/", "show main", "set_focus main"));

  test_runtime().fail("navigate", "refused");
  Direct refused("reload_main_webview");
  EXPECT_TRUE(brm::dispatch_command(*app_, refused.request));
  EXPECT_EQ(refused.answers.at(0).error(), "runtime error: refused");

  test_runtime().close_window("main");
  Direct gone("reload_main_webview");
  EXPECT_TRUE(brm::dispatch_command(*app_, gone.request));
  EXPECT_EQ(gone.answers.at(0).value(), "null");
  Direct focus("desktop_focus_main_window");
  EXPECT_TRUE(brm::dispatch_command(*app_, focus.request));
  EXPECT_EQ(focus.answers.at(0).error(), "main window not found");
}

TEST_F(CommandDispatcherTest, APoisonedAppStateLockIsReportedByBothReaders) {
  try {
    auto guard = app_->state<brm::AppStateLock>().lock();
    throw std::runtime_error("holder ends abnormally");
  } catch (const std::runtime_error&) {
  }
  for (const char* name : {"reload_main_webview", "get_configured_app_url"}) {
    Direct d(name);
    EXPECT_TRUE(brm::dispatch_command(*app_, d.request));
    EXPECT_EQ(d.answers.at(0).error(), "state lock poisoned") << name;
  }
}

}  // namespace
