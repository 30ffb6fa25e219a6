// System-wide shortcuts through the desktop portal's GlobalShortcuts interface, for displays
// that are not X11 (a Wayland session), where no program may grab keys.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <map>
#include <string>

#include "framework/core/runtime.h"
#include "runtime/gtk/object_ref.h"
#include "runtime/gtk/signal_subscription.h"

namespace runtime::gtk {

class PortalShortcuts {
 public:
  PortalShortcuts() = default;
  PortalShortcuts(const PortalShortcuts&) = delete;
  PortalShortcuts& operator=(const PortalShortcuts&) = delete;
  ~PortalShortcuts();

  // Binds `hotkey` together with those added before and answers once the portal has; the
  // portal's own dialog, where the desktop shows one, waits for the user.
  framework::Result<framework::core::HotkeyId> add(
      const framework::core::Hotkey& hotkey,
      std::function<void(framework::core::HotkeyState)> on_event);
  framework::Status remove(framework::core::HotkeyId id);

  struct Shortcut {
    std::string id;           // the portal's name for it
    std::string trigger;      // the preferred trigger, in the portal's accelerator form
    std::string description;  // what the desktop shows the user
    bool down = false;
    std::function<void(framework::core::HotkeyState)> on_event;
  };

 private:
  // A new session with every shortcut of `shortcuts` bound, in place of the current one: the
  // portal binds a session's shortcuts once only.
  framework::Status bind(const std::map<framework::core::HotkeyId, Shortcut>& shortcuts);
  static void on_signal(GDBusConnection*, const char* sender, const char* path,
                        const char* interface, const char* member, GVariant* parameters,
                        gpointer data);

  ObjectRef<GDBusConnection> bus_;
  std::string session_;
  SignalSubscription activated_;
  SignalSubscription deactivated_;
  framework::core::HotkeyId next_id_ = 1;
  std::map<framework::core::HotkeyId, Shortcut> shortcuts_;
};

}  // namespace runtime::gtk
