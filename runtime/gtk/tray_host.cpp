#include "runtime/gtk/tray_host.h"

#include <gtk/gtk.h>

#include <utility>

namespace runtime::gtk {
namespace {

constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";

// The menu opens at the host's click; a host that sends no position leaves it at the pointer.
// The click came over the bus, so the menu gets a stand-in for the button release GTK wants
// to grab with.
void popup_at(GtkMenu* menu, int x, int y) {
  GdkDisplay* display = gdk_display_get_default();
  GdkWindow* root = gdk_get_default_root_window();
  GdkDevice* pointer =
      display ? gdk_seat_get_pointer(gdk_display_get_default_seat(display)) : nullptr;
  if (!root || !pointer) return;
  if (x == 0 && y == 0) gdk_device_get_position(pointer, nullptr, &x, &y);
  g_autoptr(GdkEvent) release = gdk_event_new(GDK_BUTTON_RELEASE);
  release->button.window = GDK_WINDOW(g_object_ref(root));
  release->button.send_event = TRUE;
  release->button.time = gtk_get_current_event_time();
  release->button.x = release->button.x_root = x;
  release->button.y = release->button.y_root = y;
  release->button.button = 1;
  gdk_event_set_device(release, pointer);
  const GdkRectangle where{x, y, 1, 1};
  gtk_menu_popup_at_rect(menu, root, &where, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST,
                         release);
}

}  // namespace

TrayHost::TrayHost(const framework::core::TrayIconSettings& settings,
                   std::shared_ptr<Menus::Menu> menu, framework::core::TrayCallbacks callbacks)
    : xembed_(make_status_icon(settings, menu, std::move(callbacks))) {
  bus_ = ObjectRef<GDBusConnection>(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus_.get()) {
    set_status_icon_visible(*xembed_, true);
    return;
  }
  StatusNotifierItem::Callbacks item_callbacks;
  // The click goes where the XEmbed icon sends its own, and opens the same menu.
  item_callbacks.on_click = [this](framework::core::MouseButton button, int x, int y) {
    status_icon_released(*xembed_, button, [x, y](GtkMenu* m) { popup_at(m, x, y); });
  };
  item_callbacks.on_registration = [this](bool registered) {
    set_status_icon_visible(*xembed_, !registered);
  };
  item_ = std::make_unique<StatusNotifierItem>(bus_.get(), settings, std::move(menu),
                                               std::move(item_callbacks));
  // Called once at once with the watcher there or not, so one of the two icons always shows.
  watch_ = NameWatch(g_bus_watch_name_on_connection(
      bus_.get(), kWatcher, G_BUS_NAME_WATCHER_FLAGS_NONE,
      +[](GDBusConnection*, const char*, const char*, gpointer data) {
        static_cast<TrayHost*>(data)->item_->register_with_watcher();
      },
      +[](GDBusConnection*, const char*, gpointer data) {
        auto& self = *static_cast<TrayHost*>(data);
        self.item_->forget_watcher();
        set_status_icon_visible(*self.xembed_, true);
      },
      this, nullptr));
}

void TrayHost::set_menu(std::shared_ptr<Menus::Menu> menu) {
  if (item_) item_->set_menu(menu);
  set_status_icon_menu(*xembed_, std::move(menu));
}

}  // namespace runtime::gtk
