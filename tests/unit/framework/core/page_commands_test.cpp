// The page commands of the core's areas and of the components, called from the local page
// through the whole call path on the test runtime.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/app.h"
#include "framework/core/event_component.h"
#include "framework/json/writer.h"
#include "framework/log/log.h"
#include "framework/log/log_component.h"
#include "framework/notification/notification.h"
#include "framework/opener/opener.h"
#include "runtime/test/test_runtime.h"
#include "tests/support/app_fixture.h"

namespace {

using runtime::test::test_runtime;
using PageCall = runtime::test::TestRuntime::PageCall;
using ::testing::ElementsAre;

// The only page address admitted, since every grant in context() has no remote pattern.
constexpr const char* kLocalPage = "local-content://localhost/index.html";
// The window's own address, which no grant admits.
constexpr const char* kHostedPage = "http://127.0.0.1:4100/";

// Grants a key to window main for local-content pages only, since the entry has no remote pattern.
framework::acl::AccessEntry local_entry() {
  framework::acl::AccessEntry e;
  e.windows.push_back(framework::acl::LabelPattern::parse("main").value());
  return e;
}

framework::core::AppContext context() {
  framework::acl::AccessTable table;
  table.has_app_manifest = true;
  // Besides the opener and notification commands, the app, event, webview and log commands are
  // granted. The first three answer here even though only the opener and notification components
  // are added.
  for (const char* key : {"plugin:opener|open_url",
                          "plugin:opener|reveal_item_in_dir",
                          "plugin:notification|notify",
                          "plugin:notification|batch",
                          "plugin:notification|is_permission_granted",
                          "plugin:notification|request_permission",
                          "plugin:notification|get_pending",
                          "plugin:notification|get_active",
                          "plugin:notification|list_channels",
                          "plugin:app|version",
                          "plugin:app|name",
                          "plugin:app|identifier",
                          "plugin:app|toolkit_version",
                          "plugin:event|listen",
                          "plugin:event|unlisten",
                          "plugin:event|emit",
                          "plugin:event|emit_to",
                          "plugin:webview|webview_show",
                          "plugin:webview|set_webview_focus",
                          "plugin:log|log"}) {
    table.allowed[key].push_back(local_entry());
  }
  framework::acl::AccessScope opener;
  // The global opener scope lists the URL patterns that open_url may open; a URL matching none of
  // them is refused.
  for (const char* pattern : {"mailto:*", "tel:*", "http://*", "https://*"})
    opener.allow.push_back(framework::json::Value::object({{"url", pattern}}));
  table.global_scopes.emplace("opener", opener);
  framework::core::AppContext c;
  c.config.product_name = "Brindlemarsh";
  c.config.version = "0.1.0";
  c.config.identifier = "com.brindlemarsh.desktop";
  // The product name, version and identifier set here are what the plugin:app commands answer.
  c.access_authority = framework::acl::AccessAuthority({}, std::move(table));
  return c;
}

class PageCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_runtime().reset();
    framework::core::AppBuilder builder;
    builder.component(std::make_unique<framework::opener::Opener>())
        .component(std::make_unique<framework::notification::Notification>());
    app_.emplace(brm::testing::build_app(builder, context()));
    // The policy records each target and refuses it, so a navigation that reaches it opens
    // nothing.
    auto main = app_->webview_window("main", framework::url::parse(kHostedPage).value())
                    .on_navigation([this](const framework::url::Url& target) {
                      policy_.emplace_back(target.href());
                      return false;
                    })
                    .build();
    ASSERT_TRUE(main.ok());
  }

  // The answer's JSON text, prefixed "error " when the call was rejected.
  std::string call(std::string key, std::string payload = "{}", std::string page = kLocalPage,
                   bool from_component_script = false) {
    PageCall c;
    c.key = std::move(key);
    c.payload = std::move(payload);
    c.page_uri = std::move(page);
    c.from_component_script = from_component_script;
    auto answer = test_runtime().page_call("main", c);
    // A dropped call shows as unanswered rather than as an error.
    if (!answer.answered) return "unanswered";
    return answer.ok ? answer.json : "error " + answer.json;
  }

  std::vector<std::string> policy_;
  std::optional<framework::core::App> app_;
};

TEST_F(PageCommandsTest, OpenUrlOpensOnlyWhatTheOpenerScopeAllows) {
  const struct {
    const char* url;
    const char* answer;
  } cases[] = {
      {"https://example.com/a", "null"},
      {"http://127.0.0.1:9/", "null"},
      {"mailto:someone@example.com", "null"},
      {"tel:+15550100", "null"},
      {"file:///etc/passwd", R"(error "Not allowed to open url file:///etc/passwd")"},
      {"javascript:alert(1)", R"x(error "Not allowed to open url javascript:alert(1)")x"},
      {"HTTPS://example.com/", R"(error "Not allowed to open url HTTPS://example.com/")"},
      {"", R"(error "Not allowed to open url ")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(call("plugin:opener|open_url",
                   framework::json::write(framework::json::Value::object({{"url", c.url}}))),
              c.answer)
        << c.url;
  }
  // Only the allowed URLs reached the runtime, in call order and unchanged.
  EXPECT_THAT(test_runtime().opened_uris(),
              ElementsAre("https://example.com/a", "http://127.0.0.1:9/",
                          "mailto:someone@example.com", "tel:+15550100"));
}

TEST_F(PageCommandsTest, ARefusedLinkClickGoesToTheNavigationPolicyOnce) {
  const std::string args = R"({"url":"http://127.0.0.1:5000/other"})";
  // From the link-click script on a hosted page: refused, then a new-window request.
  EXPECT_EQ(call("plugin:opener|open_url", args, kHostedPage, true),
            R"(error "Command plugin:opener|open_url not allowed by ACL")");
  // The page's own call is refused the same way and goes nowhere.
  EXPECT_EQ(call("plugin:opener|open_url", args, kHostedPage, false),
            R"(error "Command plugin:opener|open_url not allowed by ACL")");
  // Only the component-script call reached the policy, with its url argument.
  EXPECT_THAT(policy_, ElementsAre("http://127.0.0.1:5000/other"));
  EXPECT_TRUE(test_runtime().opened_uris().empty());
}

TEST_F(PageCommandsTest, RevealOpensTheFolderThatHoldsTheItem) {
  EXPECT_EQ(call("plugin:opener|reveal_item_in_dir", R"({"path":"/tmp/a b/c.txt"})"), "null");
  EXPECT_EQ(call("plugin:opener|reveal_item_in_dir", R"({"path":"/c.txt"})"), "null");
  EXPECT_EQ(call("plugin:opener|reveal_item_in_dir", R"({"path":"c.txt"})"),
            R"(error "the path must be absolute")");
  EXPECT_THAT(test_runtime().opened_uris(), ElementsAre("file:///tmp/a%20b", "file:///"));
}

TEST_F(PageCommandsTest, NotificationsAreShownAndEveryQueryAnswersAtOnce) {
  // notify takes an options object with a required title and an optional body, recorded as empty
  // when missing. batch shows each of its notifications in order.
  EXPECT_EQ(
      call("plugin:notification|notify", R"({"options":{"title":"Incoming call","body":"Ada"}})"),
      "null");
  EXPECT_EQ(call("plugin:notification|batch",
                 R"({"notifications":[{"title":"One"},{"title":"Two","body":"2"}]})"),
            "null");
  EXPECT_EQ(call("plugin:notification|notify", R"({"options":{"body":"no title"}})"),
            R"(error "invalid args `options` for command `notify`: missing field `title`")");
  EXPECT_EQ(
      call("plugin:notification|notify", "{}"),
      R"(error "invalid args `options` for command `notify`: command notify missing required key options")");
  EXPECT_THAT(test_runtime().notifications(),
              ElementsAre(std::pair<std::string, std::string>("Incoming call", "Ada"),
                          std::pair<std::string, std::string>("One", ""),
                          std::pair<std::string, std::string>("Two", "2")));
  // A refusal by the runtime here is answered with its text alone, without the 'runtime error: '
  // prefix that window calls add.
  test_runtime().fail("show_notification", "no notification service");
  EXPECT_EQ(call("plugin:notification|notify", R"({"options":{"title":"x"}})"),
            R"(error "no notification service")");

  // The permission queries answer granted at once, and the three list queries answer empty arrays.
  EXPECT_EQ(call("plugin:notification|is_permission_granted"), "true");
  EXPECT_EQ(call("plugin:notification|request_permission"), R"("granted")");
  for (const char* list : {"get_pending", "get_active", "list_channels"})
    EXPECT_EQ(call(std::string("plugin:notification|") + list), "[]") << list;
}

TEST_F(PageCommandsTest, TheAppComponentAnswersTheIdentity) {
  EXPECT_EQ(call("plugin:app|version"), R"("0.1.0")");
  EXPECT_EQ(call("plugin:app|name"), R"("Brindlemarsh")");
  EXPECT_EQ(call("plugin:app|identifier"), R"("com.brindlemarsh.desktop")");
  EXPECT_EQ(call("plugin:app|toolkit_version"), R"("0.1.0")");
}

TEST_F(PageCommandsTest, PagesListenForEventsAndRaiseThem) {
  std::vector<std::string> heard;
  app_->listen("from-page", [&](const framework::core::Event& e) { heard.push_back(e.payload); });
  // listen answers the new listener's id as digits. Handler 7 is the page-side callback number
  // written into each delivery script.
  const std::string id = call("plugin:event|listen", R"({"event":"call","handler":7})");
  ASSERT_THAT(id, ::testing::MatchesRegex("[0-9]+"));

  app_->emit("call", R"({"n":1})");
  EXPECT_EQ(call("plugin:event|emit_to", R"({"target":"main","event":"call","payload":2})"),
            "null");
  EXPECT_EQ(call("plugin:event|emit_to", R"({"target":"other","event":"call","payload":3})"),
            "null");
  // unlisten takes the event name and the id that listen answered.
  EXPECT_EQ(call("plugin:event|unlisten", R"({"event":"call","eventId":)" + id + "}"), "null");
  app_->emit("call", "4");
  const auto event_id = static_cast<framework::core::EventId>(std::stoul(id));
  // Only two scripts reach main: the app's emit and the emit_to aimed at main. The emit_to to
  // other delivers nothing here, and after unlisten the emit of 4 is not delivered.
  EXPECT_THAT(test_runtime().window("main")->evaluated,
              ElementsAre(framework::core::event_delivery_script(7, "call", event_id, R"({"n":1})"),
                          framework::core::event_delivery_script(7, "call", event_id, "2")));

  // A page's emit reaches the app's own listeners; with no payload they hear null.
  EXPECT_EQ(call("plugin:event|emit", R"({"event":"from-page","payload":{"a":[1]}})"), "null");
  EXPECT_EQ(call("plugin:event|emit", R"({"event":"from-page"})"), "null");
  EXPECT_THAT(heard, ElementsAre(R"({"a":[1]})", "null"));
  // The event name is escaped as a JavaScript string, and the payload is inserted as raw text.
  EXPECT_EQ(framework::core::event_delivery_script(7, "c\"", 3, "null"),
            R"(window.brmDesktop&&window.brmDesktop.deliver(7,{event:"c\"",id:3,payload:null});)");
}

TEST_F(PageCommandsTest, TheWebviewComponentShowsAndFocusesTheCallingWebview) {
  // Operations from window creation come before this mark, so only the operations these calls
  // cause are compared.
  const std::size_t before = test_runtime().operations().size();
  EXPECT_EQ(call("plugin:webview|webview_show"), "null");
  EXPECT_EQ(call("plugin:webview|set_webview_focus"), "null");
  // The calling webview is main. A label naming no webview is rejected and causes no operation.
  EXPECT_EQ(call("plugin:webview|webview_show", R"({"label":"none"})"),
            R"(error "webview not found")");
  auto ops = test_runtime().operations();
  EXPECT_THAT(std::vector(ops.begin() + before, ops.end()),
              ElementsAre("show main", "set_focus main"));
}

TEST(LogCommand, APageRecordGoesToTheLogUnderTheWebviewTarget) {
  test_runtime().reset();
  framework::core::AppBuilder builder;
  framework::log::LogSettings settings;
  // outputs is cleared before the component is built, and the records are then read back through
  // CapturedLog.
  settings.outputs.clear();
  builder.component(std::make_unique<framework::log::LogComponent>(settings));
  framework::core::App app = brm::testing::build_app(builder, context());
  ASSERT_TRUE(app.webview_window("main", framework::url::parse(kHostedPage).value()).build().ok());
  brm::testing::CapturedLog records;
  // Like PageCommandsTest::call, except that an unanswered call is not told apart and comes back
  // marked with 'error '.
  const auto call = [](std::string payload) {
    PageCall c;
    c.key = "plugin:log|log";
    c.payload = std::move(payload);
    c.page_uri = kLocalPage;
    auto answer = test_runtime().page_call("main", c);
    return answer.ok ? answer.json : "error " + answer.json;
  };
  // Level 3 is logged as INFO and level 5 as ERROR. A location joins the webview target after a
  // colon, and levels outside 1 to 5 are rejected.
  EXPECT_EQ(call(R"({"level":3,"message":"joined"})"), "null");
  EXPECT_EQ(call(R"({"level":5,"message":"lost","location":"room.js:4"})"), "null");
  EXPECT_EQ(
      call(R"({"level":9,"message":"x"})"),
      R"(error "invalid args `level` for command `log`: invalid value: integer `9`, expected a log level from 1 to 5")");
  EXPECT_THAT(records.records(),
              ElementsAre("INFO webview joined", "ERROR webview:room.js:4 lost"));
}

}  // namespace
