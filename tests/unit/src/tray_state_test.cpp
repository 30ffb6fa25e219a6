/*
 * Tests parse_tray_call_state_payload, which accepts an object or a two-element array, and checks
 * its exact error texts. It then tests desktop_sync_tray_call_state, which stores active and muted
 * in TrayState's two PoisonMutex flags and builds and sets a whole new menu on the tray made by
 * create_tray. Further cases cover a poisoned flag lock before and after the store, and menu
 * operations that fail.
 */
#include "src/tray_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "framework/json/reader.h"
#include "src/tray.h"
#include "tests/support/app_fixture.h"

namespace {

using runtime::test::test_runtime;
using ::testing::ElementsAre;

TEST(TrayCallStatePayloadReader, ReadsBothFormsAndNamesTheFirstFault) {
  // Objects may carry extra keys such as "source" and list them in any order; the array form is
  // [active, muted] and rejects a third element.
  const struct {
    const char* json;
    bool ok;
    bool active;
    bool muted;
    const char* message;
  } cases[] = {
      {R"({"active": true, "muted": false})", true, true, false, ""},
      {R"({"muted": true, "source": "web", "active": false})", true, false, true, ""},
      {"[true, true]", true, true, true, ""},
      // Keys are met in byte order, whatever their order in the text.
      {R"({"muted": 2, "active": 1})", false, false, false,
       "invalid type: integer `1`, expected a boolean"},
      {R"({"muted": true})", false, false, false, "missing field `active`"},
      {"{}", false, false, false, "missing field `active`"},
      {R"({"active": true})", false, false, false, "missing field `muted`"},
      {R"({"active": "yes", "muted": true})", false, false, false,
       "invalid type: string \"yes\", expected a boolean"},
      {"[]", false, false, false,
       "invalid length 0, expected struct TrayCallStatePayload with 2 elements"},
      {"[true]", false, false, false,
       "invalid length 1, expected struct TrayCallStatePayload with 2 elements"},
      // The element's type is checked before the length.
      {"[1]", false, false, false, "invalid type: integer `1`, expected a boolean"},
      {"[true, null]", false, false, false, "invalid type: null, expected a boolean"},
      {"[true, false, 7]", false, false, false,
       "invalid length 3, expected fewer elements in array"},
      {"null", false, false, false, "invalid type: null, expected struct TrayCallStatePayload"},
      {R"("on")", false, false, false,
       "invalid type: string \"on\", expected struct TrayCallStatePayload"},
      {"true", false, false, false,
       "invalid type: boolean `true`, expected struct TrayCallStatePayload"},
      {"1.5", false, false, false,
       "invalid type: floating point `1.5`, expected struct TrayCallStatePayload"},
  };
  for (const auto& c : cases) {
    framework::Result<framework::json::Value> value = framework::json::parse(c.json);
    // Every input is valid JSON, so each failure comes from the payload reader, not the JSON
    // parser.
    ASSERT_TRUE(value.ok()) << c.json;
    framework::Result<brm::TrayCallStatePayload> read = brm::parse_tray_call_state_payload(*value);
    // ok must match before the fields or the error are read.
    ASSERT_EQ(read.ok(), c.ok) << c.json;
    if (c.ok) {
      EXPECT_EQ(read->active, c.active) << c.json;
      EXPECT_EQ(read->muted, c.muted) << c.json;
    } else {
      EXPECT_EQ(read.error(), c.message) << c.json;
    }
  }
}

class TrayStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_runtime().reset();
    framework::core::AppBuilder builder;
    // A bare app without components; create_tray then adds the tray and its state.
    app_.emplace(brm::testing::build_app(builder));
  }
  brm::TrayState& make_tray(bool diagnostics) {
    EXPECT_TRUE(brm::create_tray(*app_, diagnostics).ok());
    // A reference into the app's managed state; it stays usable until SetUp replaces app_.
    return app_->state<brm::TrayState>();
  }
  static std::vector<std::string> menu_texts() {
    std::vector<std::string> texts;
    for (const auto& item : test_runtime().tray_menu()) texts.push_back(item.text);
    return texts;
  }
  static std::size_t menus_set() {
    std::size_t n = 0;
    // Counts set_tray_menu operations; the bool adds 0 or 1. The tray's first menu is made by
    // create_menu, so it is not counted.
    for (const std::string& op : test_runtime().operations()) n += op.starts_with("set_tray_menu");
    return n;
  }
  std::optional<framework::core::App> app_;
};

TEST_F(TrayStateTest, EachReportStoresBothFlagsAndReplacesTheWholeMenu) {
  brm::TrayState& tray = make_tray(false);
  EXPECT_THAT(menu_texts(), ElementsAre("Show Brindlemarsh", "Check for updates\u2026",
                                        "Open log folder\u2026", "Quit"));

  // The payload is {active, muted}: an active unmuted call adds Mute microphone and End call.
  ASSERT_TRUE(brm::desktop_sync_tray_call_state(tray, {true, false}).ok());
  EXPECT_THAT(menu_texts(),
              ElementsAre("Show Brindlemarsh", "Mute microphone", "End call",
                          "Check for updates\u2026", "Open log folder\u2026", "Quit"));
  ASSERT_TRUE(brm::desktop_sync_tray_call_state(tray, {true, true}).ok());
  EXPECT_THAT(menu_texts(),
              ElementsAre("Show Brindlemarsh", "Unmute microphone", "End call",
                          "Check for updates\u2026", "Open log folder\u2026", "Quit"));
  // The same report again still builds and sets a new menu.
  ASSERT_TRUE(brm::desktop_sync_tray_call_state(tray, {true, true}).ok());
  // Three reports gave three menus, the repeated report included.
  EXPECT_EQ(menus_set(), 3u);
  EXPECT_EQ(test_runtime().operations().back(),
            "set_tray_menu show unmute_call end_call check_updates open_logs quit");

  ASSERT_TRUE(brm::desktop_sync_tray_call_state(tray, {false, true}).ok());
  // Muted is stored as true even though an inactive call hides the mute row.
  EXPECT_TRUE(*tray.call_muted.lock());
  EXPECT_FALSE(*tray.call_active.lock());
  EXPECT_THAT(menu_texts(), ElementsAre("Show Brindlemarsh", "Check for updates\u2026",
                                        "Open log folder\u2026", "Quit"));
  // Replaced menus and the items made for them are given back.
  EXPECT_EQ(test_runtime().live_menus(), 1u);
  EXPECT_EQ(test_runtime().live_menu_items(), 0u);
}

TEST_F(TrayStateTest, DiagnosticsRowsShowDeveloperToolsInsteadOfUpdates) {
  brm::TrayState& tray = make_tray(true);
  EXPECT_THAT(menu_texts(),
              ElementsAre("Show Brindlemarsh", "Open log folder\u2026", "Developer tools", "Quit"));
  ASSERT_TRUE(brm::desktop_sync_tray_call_state(tray, {true, false}).ok());
  EXPECT_THAT(menu_texts(), ElementsAre("Show Brindlemarsh", "Mute microphone", "End call",
                                        "Open log folder\u2026", "Developer tools", "Quit"));
}

// The guard is destroyed while the exception unwinds, which poisons the mutex; the ASSERT returns
// only from this helper.
void poison(framework::base::PoisonMutex<bool>& flag) {
  try {
    auto guard = flag.lock();
    throw std::runtime_error("holder died");
  } catch (const std::runtime_error&) {
  }
  ASSERT_TRUE(flag.is_poisoned());
}

TEST_F(TrayStateTest, PoisonedLocks) {
  {
    brm::TrayState& tray = make_tray(false);
    // Active poisoned: the report fails, muted stays false and no runtime operation is made.
    poison(tray.call_active);
    const std::size_t ops = test_runtime().operations().size();
    EXPECT_EQ(brm::desktop_sync_tray_call_state(tray, {true, true}).error(),
              "tray state lock poisoned");
    EXPECT_FALSE(*tray.call_muted.lock());  // nothing stored
    EXPECT_EQ(test_runtime().operations().size(), ops);
  }
  // A fresh runtime and app for the second case; the first block's reference is not used again.
  SetUp();
  {
    brm::TrayState& tray = make_tray(false);
    // Muted poisoned: active has already been stored as true, so active is written before muted,
    // yet no menu is set and the four-item menu stays.
    poison(tray.call_muted);
    EXPECT_EQ(brm::desktop_sync_tray_call_state(tray, {true, true}).error(),
              "tray state lock poisoned");
    EXPECT_TRUE(*tray.call_active.lock());  // kept
    EXPECT_EQ(menus_set(), 0u);
    EXPECT_EQ(menu_texts().size(), 4u);
  }
}

TEST_F(TrayStateTest, AFlagPoisonedAfterItWasStoredReadsBackAsFalse) {
  brm::TrayState& tray = make_tray(false);
  // Set once the holder has muted, so the report starts only after that lock is taken.
  std::promise<void> muted_held;
  // Holding `call_muted` stops the report between storing `call_active` and reading it back;
  // meanwhile another holder of `call_active` ends abnormally.
  std::thread holder([&] {
    auto muted = tray.call_muted.lock();
    muted_held.set_value();
    // Bounded, so a report that never stores the flag fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Spins until the report has stored active = true, while the report is blocked waiting for
    // muted.
    while (!*tray.call_active.lock()) {
      if (std::chrono::steady_clock::now() > deadline) return;
      std::this_thread::yield();
    }
    // Poisons active, then the thread ends and releases muted, letting the report go on.
    poison(tray.call_active);
  });
  muted_held.get_future().wait();
  // Blocks on call_muted until the holder thread exits.
  const framework::Status synced = brm::desktop_sync_tray_call_state(tray, {true, true});
  holder.join();
  // The report still succeeds, and the poisoned active reads back as false, so the menu has no
  // call rows although muted is stored true.
  EXPECT_TRUE(synced.ok()) << synced.error();
  EXPECT_TRUE(tray.call_active.is_poisoned());
  EXPECT_TRUE(*tray.call_muted.lock());
  EXPECT_EQ(test_runtime().operations().back(), "set_tray_menu show check_updates open_logs quit");
}

TEST_F(TrayStateTest, AFailedMenuKeepsTheOldMenuAndTheNewFlags) {
  const struct {
    const char* operation;
    const char* message;
  } cases[] = {
      {"create_menu_item end_call", "menu error: no item"},
      {"create_menu", "menu error: no menu"},
      {"set_tray_menu", "tray icon error: no tray"},
  };
  // Each failing step, whether item, menu or setting it on the tray, returns its message, keeps
  // active stored as true and leaves the old four-item menu.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    SetUp();
    brm::TrayState& tray = make_tray(false);
    const std::string message = c.message;
    // As in setup_test, only the text after the first ": " is injected; the prefix comes from the
    // runtime's error kind.
    test_runtime().fail(c.operation, message.substr(message.find(": ") + 2));
    EXPECT_EQ(brm::desktop_sync_tray_call_state(tray, {true, false}).error(), message);
    EXPECT_TRUE(*tray.call_active.lock());
    EXPECT_EQ(menu_texts().size(), 4u);
  }
}

}  // namespace
