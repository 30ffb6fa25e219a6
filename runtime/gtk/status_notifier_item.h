// A tray icon as a StatusNotifierItem on the session bus: its picture, title and tooltip, its
// menu exported beside it, registered with the desktop's StatusNotifierWatcher.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/runtime.h"
#include "runtime/gtk/dbus_menu.h"
#include "runtime/gtk/menus.h"
#include "runtime/gtk/object_ref.h"

namespace runtime::gtk {

class StatusNotifierItem {
 public:
  struct Callbacks {
    // The host's Activate (a left click), SecondaryActivate (a middle click) and ContextMenu
    // (a right click, for hosts that leave the menu to the item), at screen position x, y.
    std::function<void(framework::core::MouseButton button, int x, int y)> on_click;
    // Whether the watcher took the item: false when it refused, or the item's bus name was
    // lost.
    std::function<void(bool registered)> on_registration;
  };

  StatusNotifierItem(GDBusConnection* connection, const framework::core::TrayIconSettings& settings,
                     std::shared_ptr<Menus::Menu> menu, Callbacks callbacks);
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;
  ~StatusNotifierItem();

  // Asks the watcher now on the bus to show the item; the answer goes to on_registration.
  void register_with_watcher();
  // The watcher went away: nothing to register with until one appears.
  void forget_watcher() { wanted_ = false; }
  void set_menu(std::shared_ptr<Menus::Menu> menu) { menu_.set_menu(std::move(menu)); }

 private:
  static void on_method_call(GDBusConnection*, const char* sender, const char* path,
                             const char* interface, const char* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer data);
  static GVariant* on_get_property(GDBusConnection*, const char* sender, const char* path,
                                   const char* interface, const char* property, GError** error,
                                   gpointer data);
  GVariant* pixmaps() const;

  GDBusConnection* connection_;
  std::string id_;
  std::string tooltip_;
  std::string icon_name_;
  // ARGB32 in network byte order, as the item's IconPixmap carries it.
  std::vector<std::uint8_t> argb_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  Callbacks callbacks_;
  DbusMenu menu_;
  std::string bus_name_;
  guint registration_ = 0;
  guint name_owner_ = 0;
  bool name_owned_ = false;
  bool wanted_ = false;  // a watcher is there and the item should be registered with it
  ObjectRef<GCancellable> cancellable_;
};

}  // namespace runtime::gtk
