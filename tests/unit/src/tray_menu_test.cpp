/*
 * Checks tray_menu_layout over all eight combinations of diagnostics, active call and muted, and
 * checks tray_item_text's exact id lookup. It then drives handle_menu_event and
 * handle_tray_icon_event on an app whose "main" window starts hidden, reading the runtime's
 * records of visibility, evaluated scripts and opened URIs. The last test creates a real tray and
 * shows that its menu picks and icon clicks reach the same handlers.
 */
#include "src/tray_menu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "src/call_control.h"
#include "src/main_window.h"
#include "src/tray.h"
#include "tests/support/app_fixture.h"
#include "tests/support/temp_environment.h"

namespace {

using brm::testing::url;
using framework::core::MouseButton;
using framework::core::MouseButtonState;
using framework::core::TrayIconEvent;
using runtime::test::test_runtime;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

TEST(TrayMenuLayout, FourRowsAndTheMuteChoice) {
  using Row = std::vector<std::string_view>;
  // With a call active, one mute row (mute_call, or unmute_call when muted) and end_call come
  // after show; muted alone changes nothing. Diagnostics drops check_updates and adds devtools
  // after open_logs.
  const struct {
    bool diagnostics, active, muted;
    Row items;
  } rows[] = {
      {false, false, false, {"show", "check_updates", "open_logs", "quit"}},
      {false, false, true, {"show", "check_updates", "open_logs", "quit"}},
      {false, true, false, {"show", "mute_call", "end_call", "check_updates", "open_logs", "quit"}},
      {false,
       true,
       true,
       {"show", "unmute_call", "end_call", "check_updates", "open_logs", "quit"}},
      {true, false, false, {"show", "open_logs", "devtools", "quit"}},
      {true, false, true, {"show", "open_logs", "devtools", "quit"}},
      {true, true, false, {"show", "mute_call", "end_call", "open_logs", "devtools", "quit"}},
      {true, true, true, {"show", "unmute_call", "end_call", "open_logs", "devtools", "quit"}},
  };
  for (const auto& r : rows) {
    EXPECT_THAT(brm::tray_menu_layout(r.diagnostics, r.active, r.muted), ElementsAreArray(r.items))
        << r.diagnostics << r.active << r.muted;
  }
}

TEST(TrayMenuLayout, ItemTexts) {
  const std::pair<const char*, const char*> texts[] = {
      {"show", "Show Brindlemarsh"},
      {"mute_call", "Mute microphone"},
      {"unmute_call", "Unmute microphone"},
      {"end_call", "End call"},
      {"check_updates", "Check for updates\u2026"},
      {"open_logs", "Open log folder\u2026"},
      {"devtools", "Developer tools"},
      {"quit", "Quit"},
      {"Quit", ""},
      {"show ", ""},
  };
  // Lookup is exact: "Quit" with a capital and "show " with a trailing space give an empty text.
  for (const auto& [id, text] : texts) EXPECT_EQ(brm::tray_item_text(id), text) << id;
}

class TrayHandlersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_.emplace(brm::testing::opener_app());
    ASSERT_TRUE(app_->webview_window(brm::kMainLabel, url("http://127.0.0.1:4100/")).build().ok());
    // Main starts hidden, so showing it can be observed.
    ASSERT_TRUE(app_->get_webview_window("main")->hide().ok());
  }
  // Simulates picking a tray item by passing a MenuEvent with that id straight to the handler.
  void pick(const char* id) { brm::handle_menu_event(*app_, framework::core::MenuEvent{id}); }
  // Scripts evaluated in main, in order.
  std::vector<std::string> evaluated() { return test_runtime().window("main")->evaluated; }

  std::optional<framework::core::App> app_;
};

TEST_F(TrayHandlersTest, EachItemDoesItsRowsWork) {
  pick("show");
  EXPECT_TRUE(test_runtime().window("main")->visible);

  // Mute and unmute both send toggle-mute, so the handler does not track the muted state itself.
  pick("mute_call");
  pick("unmute_call");
  pick("end_call");
  EXPECT_THAT(evaluated(), ElementsAre(brm::call_control_script("toggle-mute"),
                                       brm::call_control_script("toggle-mute"),
                                       brm::call_control_script("end-call")));

  pick("devtools");
  EXPECT_TRUE(test_runtime().window("main")->devtools_open);

  test_support::TempDir home;
  test_support::ScopedEnv xdg("XDG_DATA_HOME", home.path());
  pick("open_logs");
  EXPECT_THAT(test_runtime().opened_uris(),
              ElementsAre("file://" + home.path() + "/com.brindlemarsh.desktop/logs"));

  pick("check_updates");  // starts the update task and returns at once
  // No quit code has been recorded yet, so checking for updates did not end the app.
  EXPECT_FALSE(test_runtime().quit_code());
  pick("quit");
  // Quit is queued; drain runs it so the code is recorded.
  test_runtime().drain();
  EXPECT_EQ(test_runtime().quit_code(), 0);
}

TEST_F(TrayHandlersTest, UnknownIdsAndFailuresAreDroppedSilently) {
  brm::testing::CapturedLog log;
  // Baseline operation count: unknown ids must cause no runtime operation at all.
  const std::size_t before = test_runtime().operations().size();
  for (const char* id : {"Show", "show ", "", "mute", "toggle-mute"}) pick(id);
  EXPECT_EQ(test_runtime().operations().size(), before);

  // Failures in script evaluation and show, and a closed main window, each end silently without a
  // log record.
  test_runtime().fail("eval_script", "gone");
  pick("end_call");
  test_runtime().fail("show", "refused");
  pick("show");
  test_runtime().close_window("main");
  pick("mute_call");
  EXPECT_THAT(log.records(), IsEmpty());
}

TEST_F(TrayHandlersTest, OnlyTheReleaseOfALeftClickBringsMainForward) {
  // Only a left-button click seen on release brings main forward; a press, other buttons, double
  // clicks and hover events do not.
  const struct {
    TrayIconEvent::Kind kind;
    MouseButton button;
    MouseButtonState state;
    bool forward;
  } events[] = {
      {TrayIconEvent::Kind::click, MouseButton::left, MouseButtonState::down, false},
      {TrayIconEvent::Kind::click, MouseButton::right, MouseButtonState::up, false},
      {TrayIconEvent::Kind::click, MouseButton::middle, MouseButtonState::up, false},
      {TrayIconEvent::Kind::double_click, MouseButton::left, MouseButtonState::up, false},
      {TrayIconEvent::Kind::enter, MouseButton::left, MouseButtonState::up, false},
      {TrayIconEvent::Kind::move, MouseButton::left, MouseButtonState::up, false},
      {TrayIconEvent::Kind::leave, MouseButton::left, MouseButtonState::up, false},
      {TrayIconEvent::Kind::click, MouseButton::left, MouseButtonState::up, true},
  };
  for (const auto& e : events) {
    // Hidden again before each event, so visibility reflects that event alone.
    ASSERT_TRUE(app_->get_webview_window("main")->hide().ok());
    brm::handle_tray_icon_event(*app_, TrayIconEvent{e.kind, "1-1", e.button, e.state});
    EXPECT_EQ(test_runtime().window("main")->visible, e.forward)
        << static_cast<int>(e.kind) << " " << static_cast<int>(e.button);
  }
}

TEST_F(TrayHandlersTest, TheTraysEventsReachTheHandlers) {
  // Made without diagnostics, so the devtools item is left out of the menu.
  ASSERT_TRUE(brm::create_tray(*app_, false).ok());
  ASSERT_TRUE(test_runtime().pick_tray_menu_item("show"));
  EXPECT_TRUE(test_runtime().window("main")->visible);
  ASSERT_TRUE(app_->get_webview_window("main")->hide().ok());
  // A click from the runtime, even with an empty tray id, reaches the icon handler.
  test_runtime().tray_icon_event(
      TrayIconEvent{TrayIconEvent::Kind::click, "", MouseButton::left, MouseButtonState::up});
  EXPECT_TRUE(test_runtime().window("main")->visible);
  // Not shown outside diagnostics mode, so it cannot be picked.
  EXPECT_FALSE(test_runtime().pick_tray_menu_item("devtools"));
  ASSERT_TRUE(test_runtime().pick_tray_menu_item("quit"));
  test_runtime().drain();
  EXPECT_EQ(test_runtime().quit_code(), 0);
}

}  // namespace
