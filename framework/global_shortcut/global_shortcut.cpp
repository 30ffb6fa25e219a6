/*
 * Keeps the app's runtime and a weak reference to its core from initialize, then registers each
 * shortcut with the runtime behind a callback that passes on only the changes between pressed and
 * released. register_shortcut must come after initialize, and checks this through the runtime
 * pointer.
 */
#include "framework/global_shortcut/global_shortcut.h"

#include <utility>

#include "framework/core/app_core.h"

namespace framework::global_shortcut {

// Builds the modifier prefix in a fixed order whatever the bit order, e.g. the control and alt
// bits with key 'I' give "Ctrl+Alt+I".
std::string Shortcut::description() const {
  std::string text;
  auto add = [&](core::HotkeyModifier m, const char* name) {
    if (modifiers & static_cast<std::uint8_t>(m)) text += name;
  };
  add(core::HotkeyModifier::control, "Ctrl+");
  add(core::HotkeyModifier::shift, "Shift+");
  add(core::HotkeyModifier::alt, "Alt+");
  add(core::HotkeyModifier::super, "Super+");
  return text + key;
}

Status GlobalShortcut::initialize(core::AppHandle& app) {
  runtime_ = &app.runtime();
  core_ = app.core_;
  return {};
}

Status GlobalShortcut::register_shortcut(const Shortcut& shortcut, ShortcutHandler handler) {
  if (!runtime_) return make_error("the global-shortcut component is not initialised");
  // Systems repeat the press while keys are held; one press is passed on until the release.
  auto held = std::make_shared<bool>(false);
  std::weak_ptr<core::AppCore> weak = core_;
  auto on_event = [weak, shortcut, handler = std::move(handler), held](core::HotkeyState state) {
    const bool pressed = state == core::HotkeyState::pressed;
    if (pressed == *held) return;
    *held = pressed;
    // An event arriving after the core is destroyed finds no core and calls nothing.
    auto core = weak.lock();
    if (!core || !handler) return;
    handler(core::AppCore::handle_of(core), shortcut,
            ShortcutEvent{pressed ? ShortcutState::pressed : ShortcutState::released});
  };
  Result<core::HotkeyId> registered = runtime_->register_hotkey(
      core::Hotkey{shortcut.modifiers, shortcut.key}, std::move(on_event));
  if (registered) return {};
  if (registered.error() == core::kHotkeyHeldElsewhere)
    return make_error("HotKey already registered: " + shortcut.description());
  return std::move(registered).take_error();
}

}  // namespace framework::global_shortcut
