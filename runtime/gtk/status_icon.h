// A tray icon in the XEmbed system tray (GtkStatusIcon), with its menu and its click events.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/runtime.h"
#include "runtime/gtk/menus.h"
#include "runtime/gtk/object_ref.h"
#include "runtime/gtk/signal_connection.h"

namespace runtime::gtk {

struct StatusIcon {
  StatusIcon() = default;
  StatusIcon(const StatusIcon&) = delete;
  StatusIcon& operator=(const StatusIcon&) = delete;

  // The icon's button signals.
  gboolean on_button_press(GdkEventButton* event);
  gboolean on_button_release(GdkEventButton* event);

  ObjectRef<GtkStatusIcon> icon;          // while it shows
  std::vector<SignalConnection> signals;  // of `icon`, released with it
  ObjectRef<GdkPixbuf> picture;
  std::shared_ptr<Menus::Menu> menu;
  std::string id;
  std::string tooltip;
  bool menu_on_left_click = true;
  framework::core::TrayCallbacks callbacks;
};

// The icon stays for the life of the process, as the framework keeps every tray icon. It is
// made hidden: whoever chooses between it and another kind of tray icon shows it.
std::unique_ptr<StatusIcon> make_status_icon(const framework::core::TrayIconSettings& settings,
                                             std::shared_ptr<Menus::Menu> menu,
                                             framework::core::TrayCallbacks callbacks);
// Shows `menu` from now on (null: none) and lets go of the one shown before.
void set_status_icon_menu(StatusIcon& icon, std::shared_ptr<Menus::Menu> menu);
void set_status_icon_visible(StatusIcon& icon, bool visible);
// What a button release on the icon does, wherever the click came from: the click event, then
// the menu, shown by `popup`, for the buttons that open it.
void status_icon_released(StatusIcon& icon, framework::core::MouseButton button,
                          const std::function<void(GtkMenu*)>& popup);

}  // namespace runtime::gtk
