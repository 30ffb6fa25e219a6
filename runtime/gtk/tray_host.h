// The one tray icon the desktop shows: a StatusNotifierItem while a StatusNotifierWatcher is on
// the session bus, else the XEmbed icon; it follows the watcher as it goes and comes back.
#pragma once

#include <gio/gio.h>

#include <memory>

#include "framework/core/runtime.h"
#include "runtime/gtk/menus.h"
#include "runtime/gtk/name_watch.h"
#include "runtime/gtk/object_ref.h"
#include "runtime/gtk/status_icon.h"
#include "runtime/gtk/status_notifier_item.h"

namespace runtime::gtk {

class TrayHost {
 public:
  TrayHost(const framework::core::TrayIconSettings& settings, std::shared_ptr<Menus::Menu> menu,
           framework::core::TrayCallbacks callbacks);
  TrayHost(const TrayHost&) = delete;
  TrayHost& operator=(const TrayHost&) = delete;

  void set_menu(std::shared_ptr<Menus::Menu> menu);

 private:
  // Released in reverse: the watch first, as its handlers reach the item and the icon.
  std::unique_ptr<StatusIcon> xembed_;
  ObjectRef<GDBusConnection> bus_;
  std::unique_ptr<StatusNotifierItem> item_;
  NameWatch watch_;
};

}  // namespace runtime::gtk
