// The component that registers system-wide shortcuts and calls their handlers once when a
// combination is pressed and once when it is released, however long the keys are held.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "framework/base/result.h"
#include "framework/core/component.h"
#include "framework/core/runtime.h"

namespace framework::core {
class AppHandle;
struct AppCore;
}  // namespace framework::core

namespace framework::global_shortcut {

struct Shortcut {
  std::uint8_t modifiers = 0;  // HotkeyModifier bits
  char key = 0;                // upper-case letter or digit

  // "Ctrl+Shift+Alt+I"
  std::string description() const;
};

enum class ShortcutState : std::uint8_t { pressed, released };
struct ShortcutEvent {
  ShortcutState state = ShortcutState::pressed;
};

using ShortcutHandler = std::function<void(const core::AppHandle& app, const Shortcut& shortcut,
                                           const ShortcutEvent& event)>;

class GlobalShortcut final : public core::Component {
 public:
  std::string_view name() const override { return "global-shortcut"; }
  bool starts_before_runtime() const override { return true; }
  Status initialize(core::AppHandle& app) override;

  // Main thread. A combination another program holds fails with "HotKey already registered: "
  // and the description; any other refusal carries the system's text.
  Status register_shortcut(const Shortcut& shortcut, ShortcutHandler handler);

 private:
  core::Runtime* runtime_ = nullptr;
  std::weak_ptr<core::AppCore> core_;
};

}  // namespace framework::global_shortcut
