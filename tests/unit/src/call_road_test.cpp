// The road of one call control, with the test runtime standing in for the page: the page
// reports a call, the tray offers to mute it, the pick reaches the page as the DOM event, and
// the page's next report turns the item into "Unmute microphone".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/global_shortcut/global_shortcut.h"
#include "framework/json/reader.h"
#include "framework/opener/opener.h"
#include "src/call_control.h"
#include "src/run_event_policy.h"
#include "src/setup.h"
#include "src/tray_state.h"
#include "tests/support/app_fixture.h"

namespace {

using brm::testing::url;
using runtime::test::test_runtime;
using ::testing::ElementsAre;

std::vector<std::string> menu_texts() {
  std::vector<std::string> texts;
  for (const auto& item : test_runtime().tray_menu()) texts.push_back(item.text);
  return texts;
}

// What the command does with the page's argument "state".
framework::Status report(framework::core::App& app, const char* state) {
  framework::Result<framework::json::Value> value = framework::json::parse(state);
  EXPECT_TRUE(value.ok());
  framework::Result<brm::TrayCallStatePayload> payload = brm::parse_tray_call_state_payload(*value);
  if (!payload) return std::move(payload).take_error();
  return brm::desktop_sync_tray_call_state(app.state<brm::TrayState>(), *payload);
}

TEST(CallRoad, FromTheTrayToThePageAndBack) {
  test_runtime().reset();
  framework::core::AppBuilder builder;
  builder.component(std::make_unique<framework::global_shortcut::GlobalShortcut>())
      .component(std::make_unique<framework::opener::Opener>());
  builder.setup([](framework::core::App& app) {
    return brm::setup_app(
        app, brm::SetupCapture{url("http://127.0.0.1:4100"), "http://127.0.0.1:4100", false});
  });
  framework::core::App app = brm::testing::build_app(builder);
  app.run_loop(&brm::handle_run_event);

  ASSERT_TRUE(report(app, R"({"active": true, "muted": false})").ok());
  EXPECT_THAT(menu_texts(),
              ElementsAre("Show Brindlemarsh", "Mute microphone", "End call",
                          "Check for updates\u2026", "Open log folder\u2026", "Quit"));

  ASSERT_TRUE(test_runtime().pick_tray_menu_item("mute_call"));
  EXPECT_THAT(test_runtime().window("main")->evaluated,
              ElementsAre("window.dispatchEvent(new CustomEvent('brm-call-control',{detail:"
                          "\"toggle-mute\"}));"));
  // The pick changes nothing by itself; the menu follows the page's next report.
  EXPECT_EQ(menu_texts()[1], "Mute microphone");
  EXPECT_FALSE(*app.state<brm::TrayState>().call_muted.lock());

  ASSERT_TRUE(report(app, R"({"active": true, "muted": true})").ok());
  EXPECT_THAT(menu_texts(),
              ElementsAre("Show Brindlemarsh", "Unmute microphone", "End call",
                          "Check for updates\u2026", "Open log folder\u2026", "Quit"));
  ASSERT_TRUE(test_runtime().pick_tray_menu_item("end_call"));
  EXPECT_EQ(test_runtime().window("main")->evaluated.back(), brm::call_control_script("end-call"));

  ASSERT_TRUE(report(app, "[false, false]").ok());
  EXPECT_EQ(menu_texts().size(), 4u);
  EXPECT_EQ(report(app, "[true]").error(),
            "invalid length 1, expected struct TrayCallStatePayload with 2 elements");
  EXPECT_EQ(menu_texts().size(), 4u);
}

}  // namespace
