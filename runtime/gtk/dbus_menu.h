// A tray menu exported on the session bus in the com.canonical.dbusmenu form, which hosts of
// StatusNotifierItem icons read and show as their own menu.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/gtk/menus.h"

namespace runtime::gtk {

class DbusMenu {
 public:
  // Exported at `path` until destroyed; a failed export leaves the path empty (hosts then
  // show no menu, the icon still works).
  DbusMenu(GDBusConnection* connection, std::string path, std::shared_ptr<Menus::Menu> menu);
  DbusMenu(const DbusMenu&) = delete;
  DbusMenu& operator=(const DbusMenu&) = delete;
  ~DbusMenu();

  // Replaces the layout on the bus; the hosts are told to read it again.
  void set_menu(std::shared_ptr<Menus::Menu> menu);
  const std::string& path() const { return path_; }

 private:
  static void on_method_call(GDBusConnection*, const char* sender, const char* path,
                             const char* interface, const char* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer data);
  static GVariant* on_get_property(GDBusConnection*, const char* sender, const char* path,
                                   const char* interface, const char* property, GError** error,
                                   gpointer data);

  // Null when `id` is no item of the current menu.
  const Menus::Item* item(std::int32_t id) const;
  GVariant* properties_of(std::int32_t id, GVariant* names) const;
  GVariant* layout(GVariant* names) const;
  void activate(std::int32_t id) const;

  GDBusConnection* connection_;
  std::string path_;
  guint registration_ = 0;
  std::shared_ptr<Menus::Menu> menu_;
  std::uint32_t revision_ = 1;
  // The current menu's items are first_id_, first_id_ + 1, ...; each menu gets fresh ids, so a
  // pick made from a menu already replaced reaches nothing.
  std::int32_t first_id_ = 1;
};

}  // namespace runtime::gtk
