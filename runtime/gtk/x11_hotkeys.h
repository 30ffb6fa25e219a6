// System-wide shortcuts on X11: key grabs on the root window, their presses and releases.
#pragma once

#include <functional>
#include <map>

#include "framework/core/runtime.h"

namespace runtime::gtk {

class X11Hotkeys {
 public:
  framework::Result<framework::core::HotkeyId> add(
      const framework::core::Hotkey& hotkey,
      std::function<void(framework::core::HotkeyState)> on_event);
  framework::Status remove(framework::core::HotkeyId id);
  // Whether GTK's display is an X11 one, where grabs can be had.
  static bool available();

  struct Grab {
    unsigned keycode = 0;
    unsigned modifiers = 0;
    bool down = false;
    std::function<void(framework::core::HotkeyState)> on_event;
  };

 private:
  bool filter_installed_ = false;
  framework::core::HotkeyId next_id_ = 1;
  std::map<framework::core::HotkeyId, Grab> grabs_;
};

}  // namespace runtime::gtk
