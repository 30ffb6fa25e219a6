// A tray icon in the XEmbed system tray (GtkStatusIcon), with its menu and its click events.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "framework/core/runtime.h"
#include "runtime/gtk/menus.h"

namespace runtime_gtk {

struct StatusIcon {
  GtkStatusIcon* icon = nullptr;
  GtkMenu* menu = nullptr;  // held through `menus`
  Menus* menus = nullptr;
  std::string id;
  bool menu_on_left_click = true;
  framework::TrayCallbacks callbacks;
};

// The icon stays for the life of the process, as the framework keeps every tray icon.
std::unique_ptr<StatusIcon> make_status_icon(const framework::TrayIconSettings& settings,
                                             GtkMenu* menu, framework::TrayCallbacks callbacks,
                                             Menus& menus);
// Shows `menu` from now on (null: none) and lets go of the one shown before.
void set_status_icon_menu(StatusIcon& icon, GtkMenu* menu);

}  // namespace runtime_gtk
