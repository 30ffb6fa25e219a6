/*
 * Tests tray icons and menus against the test runtime. The fixture resets that runtime, builds an
 * app whose context has a one-pixel default window icon, and offers helpers that create menu items
 * and menus and read back the ids of the tray menu the runtime shows. The tests cover menu picks
 * reaching every tray handler, tray settings with the window icon as fallback, how menus are
 * released when replaced, and the prefixes put on runtime refusals.
 */
#include "framework/core/tray_icon.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "runtime/test/test_runtime.h"
#include "tests/support/app_fixture.h"

namespace {

using framework::core::Menu;
using framework::core::MenuItem;
using runtime::test::test_runtime;
using ::testing::ElementsAre;

class TrayIconTest : public ::testing::Test {
 protected:
  // The runtime is reset before the app is built, so failures armed and resources recorded by an
  // earlier test don't carry over.
  void SetUp() override {
    test_runtime().reset();
    framework::core::AppBuilder builder;
    framework::core::AppContext context;
    context.default_window_icon = framework::core::Image{{pixel_, 4}, 1, 1};
    app_.emplace(brm::testing::build_app(builder, std::move(context)));
  }
  MenuItem item(const char* id) {
    return MenuItem::with_id(*app_, id, std::string("Text of ") + id, true, std::nullopt).value();
  }
  // Every item is built before any address is taken, because growing `items` could move the
  // earlier elements and leave their pointers dangling. The items are destroyed on return, and the
  // replacement test shows that no live menu items remain afterwards.
  Menu menu(std::initializer_list<const char*> ids) {
    std::vector<MenuItem> items;
    for (const char* id : ids) items.push_back(item(id));
    std::vector<const MenuItem*> pointers;
    for (const MenuItem& i : items) pointers.push_back(&i);
    return Menu::with_items(*app_, pointers).value();
  }
  // Ids of the menu the test runtime currently shows for a tray, in menu order.
  std::vector<std::string> shown() {
    std::vector<std::string> ids;
    for (const auto& i : test_runtime().tray_menu()) ids.push_back(i.id);
    return ids;
  }

  const std::uint8_t pixel_[4] = {1, 2, 3, 4};
  std::optional<framework::core::App> app_;
};

// Only the first icon has a menu, yet picking "b" reaches both handlers in the order they were
// registered, each with the item's id. A menu event is therefore not limited to the icon that owns
// the menu.
TEST_F(TrayIconTest, PicksReachEveryMenuHandlerWithTheItemsId) {
  std::vector<std::string> picks;
  auto record = [&](const char* who) {
    return
        [&picks, who](const framework::core::AppHandle&, const framework::core::MenuEvent& event) {
          picks.push_back(std::string(who) + " " + event.id);
        };
  };
  auto first = framework::core::TrayIconBuilder().menu(menu({"a", "b"})).on_menu_event(record("1"));
  ASSERT_TRUE(first.build(*app_).ok());
  ASSERT_TRUE(framework::core::TrayIconBuilder().on_menu_event(record("2")).build(*app_).ok());
  ASSERT_TRUE(test_runtime().pick_tray_menu_item("b"));
  EXPECT_THAT(picks, ElementsAre("1 b", "2 b"));
}

TEST_F(TrayIconTest, TheIconTakesItsSettingsAndTheWindowIconAsAFallback) {
  std::vector<std::string> events;
  framework::Result<framework::core::TrayIcon> tray =
      framework::core::TrayIconBuilder("tray-1")
          .tooltip("Tip")
          .show_menu_on_left_click(false)
          .on_tray_icon_event(
              [&](const framework::core::AppHandle&, const framework::core::TrayIconEvent& e) {
                events.push_back(e.id);
              })
          .build(*app_);
  ASSERT_TRUE(tray.ok());
  EXPECT_EQ(tray->id(), "tray-1");
  // The runtime was reset in SetUp, so the first recorded tray is the one built here. Without an
  // icon of its own it has none, but it has the context's default window icon as a fallback.
  const auto t = test_runtime().trays().at(0);
  EXPECT_EQ(t.tooltip, "Tip");
  EXPECT_FALSE(t.has_icon);
  EXPECT_TRUE(t.has_fallback_icon);
  EXPECT_FALSE(t.menu_on_left_click);
  EXPECT_FALSE(t.menu);
  test_runtime().tray_icon_event(framework::core::TrayIconEvent{.id = "tray-1"});
  EXPECT_THAT(events, ElementsAre("tray-1"));
  // Generated ids differ from icon to icon.
  EXPECT_NE(framework::core::TrayIconBuilder().build(*app_)->id(),
            framework::core::TrayIconBuilder().build(*app_)->id());
}

// After set_menu the runtime holds only the new menu. The old menu is released once no tray holds
// it, and the helper's items are already gone, so no item is left alive.
TEST_F(TrayIconTest, ReplacingTheMenuReleasesTheOldOneOnceNothingHoldsIt) {
  framework::core::TrayIcon tray =
      framework::core::TrayIconBuilder().menu(menu({"a"})).build(*app_).value();
  EXPECT_THAT(shown(), ElementsAre("a"));
  ASSERT_TRUE(tray.set_menu(menu({"b", "c"})).ok());
  EXPECT_THAT(shown(), ElementsAre("b", "c"));
  EXPECT_EQ(test_runtime().live_menus(), 1u);
  EXPECT_EQ(test_runtime().live_menu_items(), 0u);
}

// Each fail() makes one runtime call refuse with the given text. reset() clears the armed failure
// before the next case. Menu refusals get the "menu error: " prefix and tray refusals get "tray
// icon error: ".
TEST_F(TrayIconTest, RefusalsCarryTheirPrefix) {
  test_runtime().fail("create_menu_item", "bad item");
  EXPECT_EQ(MenuItem::with_id(*app_, "a", "A", true, std::nullopt).error(), "menu error: bad item");
  test_runtime().reset();
  test_runtime().fail("create_menu", "bad menu");
  MenuItem a = item("a");
  EXPECT_EQ(Menu::with_items(*app_, {&a}).error(), "menu error: bad menu");
  test_runtime().reset();
  test_runtime().fail("create_tray_icon", "no tray");
  EXPECT_EQ(framework::core::TrayIconBuilder().build(*app_).error(), "tray icon error: no tray");
  test_runtime().reset();
  framework::core::TrayIcon tray =
      framework::core::TrayIconBuilder().menu(menu({"a"})).build(*app_).value();
  // A refused set_tray_menu leaves the old menu "a" shown.
  test_runtime().fail("set_tray_menu", "stuck");
  EXPECT_EQ(tray.set_menu(menu({"b"})).error(), "tray icon error: stuck");
  EXPECT_THAT(shown(), ElementsAre("a"));
}

}  // namespace
