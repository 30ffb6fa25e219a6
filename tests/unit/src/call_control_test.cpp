#include "src/call_control.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "src/main_window.h"
#include "tests/support/app_fixture.h"

namespace {

using brm::testing::url;
using runtime::test::test_runtime;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(CallControlScript, IsTheEventWithTheActionAsAJsonString) {
  const struct {
    std::string action;
    std::string detail;
  } cases[] = {
      {"end-call", R"("end-call")"},
      {"toggle-mute", R"("toggle-mute")"},
      {"", R"("")"},
      {"say \"hi\"\\", R"("say \"hi\"\\")"},
      {"a\nb\tc\rd\be\ff", R"("a\nb\tc\rd\be\ff")"},
      {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\x7f\""},
      {"/\u00e9\u2028\u2029", "\"/\u00e9\u2028\u2029\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(
        brm::call_control_script(c.action),
        "window.dispatchEvent(new CustomEvent('brm-call-control',{detail:" + c.detail + "}));")
        << c.action;
  }
}

class CallControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_runtime().reset();
    framework::core::AppBuilder builder;
    app_.emplace(brm::testing::build_app(builder));
  }
  void create_main() {
    ASSERT_TRUE(app_->webview_window(brm::kMainLabel, url("http://127.0.0.1:4100/")).build().ok());
  }
  std::optional<framework::core::App> app_;
};

TEST_F(CallControlTest, TheCommandAdmitsTheTwoActionsExactly) {
  create_main();
  for (const char* refused : {"End-Call", " end-call", "end-call ", "", "mute", "toggle_mute"}) {
    EXPECT_EQ(brm::desktop_dispatch_call_control(*app_, refused).error(),
              "invalid call control action")
        << refused;
  }
  EXPECT_THAT(test_runtime().window("main")->evaluated, IsEmpty());
  EXPECT_TRUE(brm::desktop_dispatch_call_control(*app_, "toggle-mute").ok());
  EXPECT_TRUE(brm::desktop_dispatch_call_control(*app_, "end-call").ok());
  EXPECT_THAT(
      test_runtime().window("main")->evaluated,
      ElementsAre(brm::call_control_script("toggle-mute"), brm::call_control_script("end-call")));
}

TEST_F(CallControlTest, NoWindowOrARefusedEvaluationIsTheError) {
  EXPECT_EQ(brm::desktop_dispatch_call_control(*app_, "end-call").error(), "main window not found");
  EXPECT_EQ(brm::dispatch_call_control_event(*app_, "anything").error(), "main window not found");
  create_main();
  test_runtime().fail("eval_script", "page gone");
  EXPECT_EQ(brm::dispatch_call_control_event(*app_, "end-call").error(),
            "runtime error: page gone");
}

}  // namespace
