#include "runtime/gtk/menus.h"

#include <exception>
#include <string>
#include <utility>

#include "framework/base/fatal.h"

namespace runtime::gtk {
namespace {

using framework::make_error;
using Callback = std::shared_ptr<std::function<void()>>;

void on_item_activate(GtkMenuItem*, gpointer data) {
  try {
    (**static_cast<Callback*>(data))();
  } catch (const std::exception& e) {
    framework::base::fatal_error(std::string("a menu handler failed: ") + e.what());
  }
}

void delete_callback(gpointer data, GClosure*) {
  delete static_cast<Callback*>(data);
}

}  // namespace

Menus::Menu::~Menu() {
  if (widget_) gtk_widget_destroy(GTK_WIDGET(widget_));
}

GtkMenu* Menus::Menu::widget() {
  if (widget_) return widget_;
  widget_ = GTK_MENU(gtk_menu_new());
  for (const Item& item : items_) {
    // Plain items only: a label is taken as it is, with no mnemonic.
    GtkWidget* w = gtk_menu_item_new_with_label(item.text.c_str());
    gtk_widget_set_sensitive(w, item.enabled);
    gtk_widget_set_name(w, item.id.c_str());
    g_signal_connect_data(w, "activate", G_CALLBACK(on_item_activate),
                          new Callback(item.on_activate), delete_callback, GConnectFlags{});
    gtk_widget_show(w);
    gtk_menu_shell_append(GTK_MENU_SHELL(widget_), w);
  }
  return widget_;
}

framework::Result<framework::core::MenuItemId> Menus::create_item(
    const framework::core::MenuItemSettings& settings, std::function<void()> on_activate) {
  if (settings.accelerator) {
    guint key = 0;
    GdkModifierType mods{};
    gtk_accelerator_parse(settings.accelerator->c_str(), &key, &mods);
    if (key == 0) return make_error("invalid accelerator `" + *settings.accelerator + "`");
  }
  framework::core::MenuItemId id = next_id_++;
  items_.emplace(id,
                 ItemEntry{Item{settings.id, settings.text, settings.enabled,
                                std::make_shared<std::function<void()>>(std::move(on_activate))},
                           false});
  return id;
}

framework::Result<framework::core::MenuId> Menus::create_menu(
    const std::vector<framework::core::MenuItemId>& items) {
  std::vector<ItemEntry*> entries;
  for (framework::core::MenuItemId id : items) {
    auto it = items_.find(id);
    if (it == items_.end()) return make_error("no menu item with id " + std::to_string(id));
    if (it->second.in_menu) return make_error("the menu item is in another menu");
    entries.push_back(&it->second);
  }
  std::vector<Item> shown;
  shown.reserve(entries.size());
  for (ItemEntry* entry : entries) {
    entry->in_menu = true;
    shown.push_back(entry->item);
  }
  framework::core::MenuId id = next_id_++;
  menus_.emplace(id, std::make_shared<Menu>(std::move(shown)));
  return id;
}

void Menus::release_item(framework::core::MenuItemId item) {
  items_.erase(item);  // a menu it is in keeps its own copy
}

void Menus::release_menu(framework::core::MenuId menu) {
  menus_.erase(menu);
}

std::shared_ptr<Menus::Menu> Menus::hold(framework::core::MenuId menu) const {
  auto it = menus_.find(menu);
  return it == menus_.end() ? nullptr : it->second;
}

}  // namespace runtime::gtk
