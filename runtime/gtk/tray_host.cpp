#include "runtime/gtk/tray_host.h"

#include <gtk/gtk.h>

#include <utility>

namespace runtime_gtk {
namespace {

constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";

// A host that sends no position leaves the menu to open where the pointer is.
void popup_at(GtkMenu* menu, int x, int y) {
  GdkWindow* root = gdk_get_default_root_window();
  if ((x == 0 && y == 0) || !root) {
    gtk_menu_popup_at_pointer(menu, nullptr);
    return;
  }
  const GdkRectangle where{x, y, 1, 1};
  gtk_menu_popup_at_rect(menu, root, &where, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST,
                         nullptr);
}

}  // namespace

TrayHost::TrayHost(const framework::TrayIconSettings& settings, std::shared_ptr<Menus::Menu> menu,
                   framework::TrayCallbacks callbacks)
    : xembed_(make_status_icon(settings, menu, std::move(callbacks))) {
  bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus_) {
    set_status_icon_visible(*xembed_, true);
    return;
  }
  StatusNotifierItem::Callbacks item_callbacks;
  // The click goes where the XEmbed icon sends its own, and opens the same menu.
  item_callbacks.on_click = [this](framework::MouseButton button, int x, int y) {
    status_icon_released(*xembed_, button, [x, y](GtkMenu* m) { popup_at(m, x, y); });
  };
  item_callbacks.on_registration = [this](bool registered) {
    set_status_icon_visible(*xembed_, !registered);
  };
  item_ = std::make_unique<StatusNotifierItem>(bus_, settings, std::move(menu),
                                               std::move(item_callbacks));
  // Called once at once with the watcher there or not, so one of the two icons always shows.
  watch_ = g_bus_watch_name_on_connection(
      bus_, kWatcher, G_BUS_NAME_WATCHER_FLAGS_NONE,
      +[](GDBusConnection*, const char*, const char*, gpointer data) {
        static_cast<TrayHost*>(data)->item_->register_with_watcher();
      },
      +[](GDBusConnection*, const char*, gpointer data) {
        auto& self = *static_cast<TrayHost*>(data);
        self.item_->forget_watcher();
        set_status_icon_visible(*self.xembed_, true);
      },
      this, nullptr);
}

TrayHost::~TrayHost() {
  if (watch_ != 0) g_bus_unwatch_name(watch_);
  item_.reset();
  if (bus_) g_object_unref(bus_);
}

void TrayHost::set_menu(std::shared_ptr<Menus::Menu> menu) {
  if (item_) item_->set_menu(menu);
  set_status_icon_menu(*xembed_, std::move(menu));
}

}  // namespace runtime_gtk
