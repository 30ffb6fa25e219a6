/*
 * Tests the global shortcut component. The fixture adds the component to an app builder, builds
 * the app and keeps a pointer to the component. Its recorder handler checks that the handle it
 * receives reaches the same component, then records each event as the shortcut's description
 * followed by "pressed" or "released". The tests check how descriptions are formed, that repeated
 * hotkey states collapse into a single press and a single release, and what text a refused
 * registration carries.
 */
#include "framework/global_shortcut/global_shortcut.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/core/app.h"
#include "runtime/test/test_runtime.h"
#include "tests/support/app_fixture.h"

namespace {

using framework::core::Hotkey;
using framework::core::HotkeyModifier;
using framework::core::HotkeyState;
using framework::global_shortcut::Shortcut;
using framework::global_shortcut::ShortcutEvent;
using framework::global_shortcut::ShortcutState;
using runtime::test::test_runtime;
using ::testing::ElementsAre;

// ORs the modifiers' values into one byte. Being constexpr, it lets kCtrlShiftAlt be a
// compile-time constant.
constexpr std::uint8_t bits(std::initializer_list<HotkeyModifier> modifiers) {
  std::uint8_t b = 0;
  for (HotkeyModifier m : modifiers) b |= static_cast<std::uint8_t>(m);
  return b;
}
constexpr std::uint8_t kCtrlShiftAlt =
    bits({HotkeyModifier::control, HotkeyModifier::shift, HotkeyModifier::alt});

class GlobalShortcutTest : public ::testing::Test {
 protected:
  // A fatal ASSERT in SetUp stops the test body from running, so the tests never use a null
  // shortcuts_.
  void SetUp() override {
    test_runtime().reset();
    framework::core::AppBuilder builder;
    builder.component(std::make_unique<framework::global_shortcut::GlobalShortcut>());
    app_.emplace(brm::testing::build_app(builder));
    shortcuts_ = app_->component<framework::global_shortcut::GlobalShortcut>();
    ASSERT_TRUE(shortcuts_);
  }
  framework::global_shortcut::ShortcutHandler recorder() {
    return [this](const framework::core::AppHandle& app, const Shortcut& shortcut,
                  const ShortcutEvent& event) {
      EXPECT_TRUE(
          app.component<framework::global_shortcut::GlobalShortcut>());  // the application's own
                                                                         // handle
      seen_.push_back(shortcut.description() +
                      (event.state == ShortcutState::pressed ? " pressed" : " released"));
    };
  }
  std::optional<framework::core::App> app_;
  framework::global_shortcut::GlobalShortcut* shortcuts_ = nullptr;
  std::vector<std::string> seen_;
};

// The modifiers always come out as Ctrl, Shift, Alt, Super, whatever order they were listed in:
// {super, shift} gives "Shift+Super". With no modifiers the description is the key alone.
TEST(ShortcutDescription, NamesTheModifiersThenTheKey) {
  EXPECT_EQ((Shortcut{kCtrlShiftAlt, 'I'}.description()), "Ctrl+Shift+Alt+I");
  EXPECT_EQ((Shortcut{bits({HotkeyModifier::super, HotkeyModifier::shift}), '5'}.description()),
            "Shift+Super+5");
  EXPECT_EQ((Shortcut{0, 'L'}.description()), "L");
}

// Seven raw states (press, press, press, release, release, press, release) give four events. A
// state that repeats the one before it, as while a key is held, is dropped.
TEST_F(GlobalShortcutTest, HeldKeysGiveOnePressAndOneRelease) {
  ASSERT_TRUE(shortcuts_->register_shortcut(Shortcut{kCtrlShiftAlt, 'I'}, recorder()).ok());
  const Hotkey i{kCtrlShiftAlt, 'I'};
  for (HotkeyState state :
       {HotkeyState::pressed, HotkeyState::pressed, HotkeyState::pressed, HotkeyState::released,
        HotkeyState::released, HotkeyState::pressed, HotkeyState::released})
    ASSERT_TRUE(test_runtime().hotkey_event(i, state));
  EXPECT_THAT(seen_, ElementsAre("Ctrl+Shift+Alt+I pressed", "Ctrl+Shift+Alt+I released",
                                 "Ctrl+Shift+Alt+I pressed", "Ctrl+Shift+Alt+I released"));
}

// The failure key names the modifiers and the key, so only that one combination is refused. Only
// kHotkeyHeldElsewhere turns into a message that names the shortcut. Any other error text, such as
// "BadValue", is passed on unchanged. Neither refusal leaves a hotkey registered.
TEST_F(GlobalShortcutTest, ARefusalNamesTheShortcutOnlyWhenAnotherProgramHoldsIt) {
  test_runtime().fail("register_hotkey control+shift+alt+I", framework::core::kHotkeyHeldElsewhere);
  EXPECT_EQ(shortcuts_->register_shortcut(Shortcut{kCtrlShiftAlt, 'I'}, recorder()).error(),
            "HotKey already registered: Ctrl+Shift+Alt+I");
  test_runtime().fail("register_hotkey control+shift+alt+L", "BadValue");
  EXPECT_EQ(shortcuts_->register_shortcut(Shortcut{kCtrlShiftAlt, 'L'}, recorder()).error(),
            "BadValue");
  EXPECT_TRUE(test_runtime().registered_hotkeys().empty());
}

}  // namespace
