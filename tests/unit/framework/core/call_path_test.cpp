// The road of a page command on the test runtime: the invoke token, the origin, the access
// check, the arguments and the routing to a component or the command handler.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/app.h"
#include "framework/core/command_args.h"
#include "framework/json/writer.h"
#include "runtime/test/test_runtime.h"
#include "tests/support/app_fixture.h"

namespace {

using framework::core::AppHandle;
using framework::core::InvokeRequest;
using runtime::test::test_runtime;
using PageCall = runtime::test::TestRuntime::PageCall;

constexpr const char* kAdmitted = "http://127.0.0.1:4100/app";
// A page of the local-content scheme, admitted by grants that carry no remote pattern.
constexpr const char* kLocal = "local-content://localhost/index.html";

// A component with one command that answers with what it was given, and a record of the
// calls of its page script that the check refused.
class Probe final : public framework::core::Component {
 public:
  Probe() {
    // echo reads text as a string and resolves with it. A missing or mistyped argument is rejected
    // with command_arg's error, which already names the argument and the command.
    add_command("echo", [](const AppHandle&, InvokeRequest& request) {
      auto text = framework::core::command_arg(request, "text", framework::core::read_string);
      if (!text) return request.reject(text.error());
      request.resolve(*text);
    });
  }
  std::string_view name() const override { return "probe"; }
  std::string_view page_script() const override { return "/* probe */"; }
  // Records each refused call as its command and its arguments written back as JSON.
  void on_script_call_refused(const AppHandle&, const InvokeRequest& request) override {
    refused.push_back(request.command + " " + framework::json::write(request.args));
  }
  std::vector<std::string> refused;
};

PageCall page_call(std::string key, std::string payload, std::string page) {
  PageCall c;
  c.key = std::move(key);
  c.payload = std::move(payload);
  c.page_uri = std::move(page);
  return c;
}

// An entry for window main. Without a remote pattern it admits local-content pages; with one it
// admits remote pages that match the pattern.
framework::acl::AccessEntry entry(const char* remote) {
  framework::acl::AccessEntry e;
  if (remote) e.remote = framework::acl::RemoteUrlPattern::parse(remote).value();
  e.windows.push_back(framework::acl::LabelPattern::parse("main").value());
  return e;
}

framework::core::AppContext context() {
  framework::acl::AccessTable table;
  table.has_app_manifest = true;
  for (const char* key : {"plugin:probe|echo", "plugin:probe|missing", "plugin:nothing|echo",
                          "plugin:probe", "program_command", "unknown_command"}) {
    table.allowed[key].push_back(entry(nullptr));
    table.allowed[key].push_back(entry("http://127.0.0.1:*"));
  }
  table.allowed["local_only"].push_back(entry(nullptr));
  framework::core::AppContext c;
  c.access_authority = framework::acl::AccessAuthority({}, std::move(table));
  return c;
}

class CallPathTest : public ::testing::Test {
 protected:
  // probe_ keeps a pointer to the component once the builder owns it. The handler logs every
  // command it is offered and answers only program_command, reporting whether the body came as raw
  // bytes. Returning false leaves the call to end as not found.
  void SetUp() override {
    test_runtime().reset();
    framework::core::AppBuilder builder;
    auto probe = std::make_unique<Probe>();
    probe_ = probe.get();
    builder.component(std::move(probe));
    builder.invoke_handler([this](const AppHandle&, InvokeRequest& request) {
      handled_.push_back(request.command);
      if (request.command != "program_command") return false;
      request.resolve(framework::json::Value::object({{"raw", request.raw_body}}));
      return true;
    });
    app_.emplace(brm::testing::build_app(builder, context()));
    // main's own address plays no part below: each call carries the page address that the check
    // looks at.
    auto main =
        app_->webview_window("main", framework::url::parse("http://127.0.0.1:4100/").value())
            .build();
    ASSERT_TRUE(main.ok());
  }

  // Sends a call to main with the given key and payload, from the admitted hosted page unless told
  // otherwise.
  runtime::test::TestRuntime::PageAnswer call(std::string key, std::string payload = "{}",
                                              std::string page = kAdmitted) {
    return test_runtime().page_call("main",
                                    page_call(std::move(key), std::move(payload), std::move(page)));
  }

  Probe* probe_ = nullptr;
  std::vector<std::string> handled_;
  std::optional<framework::core::App> app_;
};

TEST_F(CallPathTest, TheWindowGetsALaunchInvokeTokenAndTheComponentsScripts) {
  auto main = test_runtime().window("main");
  ASSERT_TRUE(main);
  // The token is handed to the window at creation, together with the page script of each
  // component.
  EXPECT_EQ(main->settings.invoke_token.size(), 32u);
  EXPECT_THAT(main->settings.component_scripts, ::testing::ElementsAre("/* probe */"));
}

TEST_F(CallPathTest, ACallWithoutTheLaunchInvokeTokenIsDroppedUnanswered) {
  const std::string token = test_runtime().window("main")->settings.invoke_token;
  std::string forged = token;
  // Changing the last character gives a token that differs in one place. The other cases send no
  // token, one a character short and one a character long.
  forged.back() = forged.back() == '0' ? '1' : '0';
  for (const std::string& sent : {std::string(), forged, token.substr(1), token + "0"}) {
    PageCall c = page_call("program_command", "{}", kAdmitted);
    c.invoke_token = sent;
    EXPECT_FALSE(test_runtime().page_call("main", c).answered) << sent;
  }
  // Nor is one whose key the invoke function could not have sent.
  EXPECT_FALSE(call("program_command\xff").answered);
  // None of the dropped calls reached the invoke handler.
  EXPECT_TRUE(handled_.empty());
}

TEST_F(CallPathTest, AnswersCarryJsonValuesAndRefusalsTheirTextAsAJsonString) {
  struct Case {
    std::string key;
    std::string payload;
    std::string page;
    bool ok;
    std::string json;
  };
  // Every case is answered: a resolve carries its JSON value, and a reject carries its message as
  // a JSON string. Refusals by the check come first, then not-found answers for admitted keys,
  // then argument errors.
  const std::vector<Case> cases = {
      {"plugin:probe|echo", R"({"text":"hi"})", kAdmitted, true, R"("hi")"},
      {"plugin:probe|echo", R"({"text":"hi"})", kLocal, true, R"("hi")"},
      {"program_command", "{}", kAdmitted, true, R"({"raw":false})"},
      // The page's address decides; a remote address that no pattern matches is refused.
      {"plugin:probe|echo", "{}", "http://[::1]:4100/", false,
       R"("Command plugin:probe|echo not allowed by ACL")"},
      {"plugin:probe|echo", "{}", "https://127.0.0.1:4100/", false,
       R"("Command plugin:probe|echo not allowed by ACL")"},
      // Only the local-content scheme is local; its web address is just another page.
      {"local_only", "{}", "http://local-content.localhost/", false,
       R"("Command local_only not allowed by ACL")"},
      {"local_only", "{}", "", false, R"("Command local_only not allowed by ACL")"},
      {"plugin:probe|nope", "{}", kLocal, false,
       R"("Command plugin:probe|nope not allowed by ACL")"},
      // Admitted, but nothing answers to it.
      {"plugin:probe|missing", "{}", kAdmitted, false,
       R"("Command plugin:probe|missing not found")"},
      {"plugin:nothing|echo", "{}", kAdmitted, false, R"("Command plugin:nothing|echo not found")"},
      {"plugin:probe", "{}", kAdmitted, false, R"("Command plugin:probe not found")"},
      {"unknown_command", "{}", kAdmitted, false, R"("Command unknown_command not found")"},
      {"plugin:probe|echo", "{}", kAdmitted, false,
       R"("invalid args `text` for command `echo`: command echo missing required key text")"},
      {"plugin:probe|echo", R"({"text":5})", kAdmitted, false,
       R"("invalid args `text` for command `echo`: invalid type: integer `5`, expected a string")"},
  };
  for (const Case& c : cases) {
    auto answer = call(c.key, c.payload, c.page);
    EXPECT_TRUE(answer.answered) << c.key << " from " << c.page;
    EXPECT_EQ(answer.ok, c.ok) << c.key << " from " << c.page;
    EXPECT_EQ(answer.json, c.json) << c.key << " from " << c.page;
  }
  // A refused call never reaches the handler; an admitted unknown one does.
  EXPECT_THAT(handled_, ::testing::ElementsAre("program_command", "unknown_command"));
}

TEST_F(CallPathTest, ArgumentsNestedPastTheBoundAreRefusedAfterTheCheck) {
  // Arrays nested 100000 deep, 200000 bytes in all. Once admitted, the call is answered with an
  // argument error.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  auto admitted = call("plugin:probe|echo", deep);
  EXPECT_TRUE(admitted.answered);
  EXPECT_FALSE(admitted.ok);
  EXPECT_THAT(admitted.json,
              ::testing::StartsWith("\"invalid arguments of command plugin:probe|echo"));
  // From a page outside the grants the arguments are never read.
  auto refused = call("plugin:probe|echo", deep, "http://[::1]:1/");
  EXPECT_EQ(refused.json, R"("Command plugin:probe|echo not allowed by ACL")");
}

TEST_F(CallPathTest, ARawBodyReachesTheHandlerAsBytes) {
  PageCall c = page_call("program_command", std::string("\x00\xff", 2), kAdmitted);
  // raw sends the payload as bytes. The handler sees raw_body set, while echo, which wants a value
  // for text, rejects the call.
  c.raw = true;
  auto answer = test_runtime().page_call("main", c);
  EXPECT_EQ(answer.json, R"({"raw":true})");
  c.key = "plugin:probe|echo";
  EXPECT_EQ(
      test_runtime().page_call("main", c).json,
      R"("invalid args `text` for command `echo`: command echo expected a value for key text but the IPC call used a bytes payload")");
}

TEST_F(CallPathTest, ARefusedCallOfAComponentScriptIsToldToThatComponent) {
  PageCall c = page_call("plugin:probe|echo", R"({"text":"x"})", "http://[::1]:1/");
  // The call is sent twice, first flagged as coming from a component script. Only that one reaches
  // on_script_call_refused, with the arguments it carried.
  c.from_component_script = true;
  auto answer = test_runtime().page_call("main", c);
  EXPECT_EQ(answer.json, R"("Command plugin:probe|echo not allowed by ACL")");
  // The page's own call, refused alike, is not.
  c.from_component_script = false;
  (void)test_runtime().page_call("main", c);
  EXPECT_THAT(probe_->refused, ::testing::ElementsAre(R"(echo {"text":"x"})"));
}

TEST_F(CallPathTest, AMissingStateValueNamesTheKeyAndTheCommand) {
  // A bare request with only a command name is enough, and both the key and the command name go
  // into the error.
  InvokeRequest request;
  request.command = "some_command";
  auto missing = framework::core::state_arg<std::vector<int>>(*app_, request, "controller");
  ASSERT_FALSE(missing);
  EXPECT_THAT(
      missing.error(),
      ::testing::StartsWith("state not managed for key `controller` of command `some_command`"));
}

}  // namespace
