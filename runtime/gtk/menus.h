// Menu items and menus, kept by id until the framework releases them. Their GTK widgets are
// built when a menu is first shown: a menu replaced before anyone opens it (the tray's menu
// follows every call-state report of the page) never costs a widget.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/runtime.h"

namespace runtime::gtk {

class Menus {
 public:
  struct Item {
    std::string id;
    std::string text;
    bool enabled = true;
    std::shared_ptr<std::function<void()>> on_activate;
  };

  // What a tray icon shows; a menu the framework let go of stays usable while an icon holds it.
  class Menu {
   public:
    explicit Menu(std::vector<Item> items) : items_(std::move(items)) {}
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;
    ~Menu();
    // Built on the first call, then the same widget.
    GtkMenu* widget();
    const std::vector<Item>& items() const { return items_; }

   private:
    std::vector<Item> items_;
    GtkMenu* widget_ = nullptr;
  };

  framework::Result<framework::core::MenuItemId> create_item(
      const framework::core::MenuItemSettings& settings, std::function<void()> on_activate);
  framework::Result<framework::core::MenuId> create_menu(
      const std::vector<framework::core::MenuItemId>& items);
  void release_item(framework::core::MenuItemId item);
  void release_menu(framework::core::MenuId menu);
  // Null when there is no such menu.
  std::shared_ptr<Menu> hold(framework::core::MenuId menu) const;

 private:
  struct ItemEntry {
    Item item;
    bool in_menu = false;  // an item belongs to one menu only
  };
  std::uint64_t next_id_ = 1;
  std::map<framework::core::MenuItemId, ItemEntry> items_;
  std::map<framework::core::MenuId, std::shared_ptr<Menu>> menus_;
};

}  // namespace runtime::gtk
