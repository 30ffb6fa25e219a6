// System-wide shortcuts on X11: key grabs on the root window, their presses and releases.
#pragma once

#include <functional>
#include <map>

#include "framework/core/runtime.h"

namespace runtime_gtk {

class X11Hotkeys {
 public:
  framework::Result<framework::HotkeyId> add(const framework::Hotkey& hotkey,
                                             std::function<void(framework::HotkeyState)> on_event);
  framework::Status remove(framework::HotkeyId id);
  // Whether GTK's display is an X11 one, where grabs can be had.
  static bool available();

  struct Grab {
    unsigned keycode = 0;
    unsigned modifiers = 0;
    bool down = false;
    std::function<void(framework::HotkeyState)> on_event;
  };

 private:
  bool filter_installed_ = false;
  framework::HotkeyId next_id_ = 1;
  std::map<framework::HotkeyId, Grab> grabs_;
};

}  // namespace runtime_gtk
