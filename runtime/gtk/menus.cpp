#include "runtime/gtk/menus.h"

#include <exception>
#include <string>
#include <utility>

#include "framework/base/fatal.h"

namespace runtime_gtk {
namespace {

using framework::make_error;

void on_item_activate(GtkMenuItem*, gpointer data) {
  try {
    (*static_cast<std::function<void()>*>(data))();
  } catch (const std::exception& e) {
    framework::fatal_error(std::string("a menu handler failed: ") + e.what());
  }
}

void delete_callback(gpointer data, GClosure*) {
  delete static_cast<std::function<void()>*>(data);
}

}  // namespace

framework::Result<framework::MenuItemId> Menus::create_item(
    const framework::MenuItemSettings& settings, std::function<void()> on_activate) {
  // Plain items only: a label is taken as it is, with no mnemonic.
  GtkWidget* item = gtk_menu_item_new_with_label(settings.text.c_str());
  if (settings.accelerator) {
    guint key = 0;
    GdkModifierType mods{};
    gtk_accelerator_parse(settings.accelerator->c_str(), &key, &mods);
    if (key == 0) {
      gtk_widget_destroy(item);
      return make_error("invalid accelerator `" + *settings.accelerator + "`");
    }
  }
  g_object_ref_sink(item);
  gtk_widget_set_sensitive(item, settings.enabled);
  gtk_widget_set_name(item, settings.id.c_str());
  g_signal_connect_data(item, "activate", G_CALLBACK(on_item_activate),
                        new std::function<void()>(std::move(on_activate)), delete_callback,
                        GConnectFlags{});
  gtk_widget_show(item);
  framework::MenuItemId id = next_id_++;
  items_.emplace(id, item);
  return id;
}

framework::Result<framework::MenuId> Menus::create_menu(
    const std::vector<framework::MenuItemId>& items) {
  std::vector<GtkWidget*> widgets;
  for (framework::MenuItemId id : items) {
    auto it = items_.find(id);
    if (it == items_.end()) return make_error("no menu item with id " + std::to_string(id));
    if (gtk_widget_get_parent(it->second)) return make_error("the menu item is in another menu");
    widgets.push_back(it->second);
  }
  GtkMenu* menu = GTK_MENU(gtk_menu_new());
  for (GtkWidget* w : widgets) gtk_menu_shell_append(GTK_MENU_SHELL(menu), w);
  framework::MenuId id = next_id_++;
  menus_.emplace(id, menu);
  holders_[menu] = 1;
  return id;
}

void Menus::release_item(framework::MenuItemId item) {
  auto it = items_.find(item);
  if (it == items_.end()) return;
  g_object_unref(it->second);  // a menu it is in keeps its own reference
  items_.erase(it);
}

void Menus::release_menu(framework::MenuId menu) {
  auto it = menus_.find(menu);
  if (it == menus_.end()) return;
  GtkMenu* m = it->second;
  menus_.erase(it);
  let_go(m);
}

GtkMenu* Menus::hold(framework::MenuId menu) {
  auto it = menus_.find(menu);
  if (it == menus_.end()) return nullptr;
  ++holders_[it->second];
  return it->second;
}

void Menus::let_go(GtkMenu* menu) {
  auto it = holders_.find(menu);
  if (it == holders_.end()) return;
  if (--it->second > 0) return;
  holders_.erase(it);
  gtk_widget_destroy(GTK_WIDGET(menu));
}

}  // namespace runtime_gtk
