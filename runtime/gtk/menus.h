// Menu items and menus as GTK widgets, kept by id until the framework releases them.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <vector>

#include "framework/core/runtime.h"

namespace runtime_gtk {

class Menus {
 public:
  framework::Result<framework::MenuItemId> create_item(const framework::MenuItemSettings& settings,
                                                       std::function<void()> on_activate);
  framework::Result<framework::MenuId> create_menu(const std::vector<framework::MenuItemId>& items);
  void release_item(framework::MenuItemId item);
  void release_menu(framework::MenuId menu);

  // A tray icon holds the menu it shows, so a menu the framework let go of stays usable until
  // the icon gets another one.
  GtkMenu* hold(framework::MenuId menu);
  void let_go(GtkMenu* menu);

 private:
  std::uint64_t next_id_ = 1;
  std::map<framework::MenuItemId, GtkWidget*> items_;
  std::map<framework::MenuId, GtkMenu*> menus_;
  std::map<GtkMenu*, int> holders_;
};

}  // namespace runtime_gtk
