#include "runtime/gtk/status_icon.h"

#include <gdk/gdkx.h>

#include <exception>
#include <string>
#include <utility>

#include "framework/base/fatal.h"
#include "framework/core/app_context.h"

namespace runtime::gtk {

namespace {

using framework::core::MouseButton;
using framework::core::MouseButtonState;
using framework::core::TrayIconEvent;

GdkPixbuf* pixbuf_of(const framework::core::Image& image) {
  g_autoptr(GBytes) bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
  return gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8,
                                   static_cast<int>(image.width), static_cast<int>(image.height),
                                   static_cast<int>(image.width * 4));
}

bool button_of(guint number, MouseButton& button) {
  switch (number) {
    case 1:
      button = MouseButton::left;
      return true;
    case 2:
      button = MouseButton::middle;
      return true;
    case 3:
      button = MouseButton::right;
      return true;
    default:
      return false;
  }
}

void deliver(StatusIcon& s, TrayIconEvent::Kind kind, MouseButton button, MouseButtonState state) {
  if (!s.callbacks.on_event) return;
  try {
    s.callbacks.on_event(TrayIconEvent{kind, s.id, button, state});
  } catch (const std::exception& e) {
    framework::base::fatal_error(std::string("a tray icon handler failed: ") + e.what());
  }
}

}  // namespace

void status_icon_released(StatusIcon& s, MouseButton button,
                          const std::function<void(GtkMenu*)>& popup) {
  deliver(s, TrayIconEvent::Kind::click, button, MouseButtonState::up);
  // The handler may have brought a window forward; the menu opens after it, on top.
  const bool opens =
      button == MouseButton::right || (button == MouseButton::left && s.menu_on_left_click);
  if (opens && s.menu) popup(s.menu->widget());
}

gboolean StatusIcon::on_button_press(GdkEventButton* event) {
  MouseButton button;
  if (!button_of(event->button, button)) return FALSE;
  if (event->type == GDK_BUTTON_PRESS) {
    deliver(*this, TrayIconEvent::Kind::click, button, MouseButtonState::down);
  } else if (event->type == GDK_2BUTTON_PRESS) {
    deliver(*this, TrayIconEvent::Kind::double_click, button, MouseButtonState::down);
  }
  return TRUE;  // the icon's own activate and popup-menu signals are not used
}

gboolean StatusIcon::on_button_release(GdkEventButton* event) {
  MouseButton button;
  if (!button_of(event->button, button)) return FALSE;
  status_icon_released(*this, button, [event](GtkMenu* menu) {
    gtk_menu_popup_at_pointer(menu, reinterpret_cast<GdkEvent*>(event));
  });
  return TRUE;
}

std::unique_ptr<StatusIcon> make_status_icon(const framework::core::TrayIconSettings& settings,
                                             std::shared_ptr<Menus::Menu> menu,
                                             framework::core::TrayCallbacks callbacks) {
  auto s = std::make_unique<StatusIcon>();
  s->menu = std::move(menu);
  s->id = settings.id;
  s->tooltip = settings.tooltip;
  s->menu_on_left_click = settings.menu_on_left_click;
  s->callbacks = std::move(callbacks);
  // An XEmbed tray draws an icon without a picture as an empty slot that cannot be seen or
  // clicked; the program's window icon stands in for it.
  const framework::core::Image* picture = settings.icon ? settings.icon : settings.fallback_icon;
  if (picture && picture->is_whole()) s->picture = ObjectRef<GdkPixbuf>(pixbuf_of(*picture));
  return s;
}

void set_status_icon_menu(StatusIcon& icon, std::shared_ptr<Menus::Menu> menu) {
  icon.menu = std::move(menu);
}

void set_status_icon_visible(StatusIcon& s, bool visible) {
  // Gone while hidden and made anew to show, so a hidden icon keeps no window in the tray.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  if (!visible) {
    s.signals.clear();
    s.icon = {};
  } else if (!s.icon.get() && GDK_IS_X11_DISPLAY(gdk_display_get_default())) {
    // Only an X11 display has an XEmbed tray; elsewhere the icon would show nowhere.
    s.icon = ObjectRef<GtkStatusIcon>(gtk_status_icon_new());
    GtkStatusIcon* icon = s.icon.get();
    // Hidden until it has its picture and names, so no tray docks a blank icon.
    gtk_status_icon_set_visible(icon, FALSE);
    if (s.picture.get()) gtk_status_icon_set_from_pixbuf(icon, s.picture.get());
    gtk_status_icon_set_tooltip_text(icon, s.tooltip.c_str());
    // The tray's own window carries the tooltip as its name, for screen readers and tests.
    gtk_status_icon_set_title(icon, s.tooltip.c_str());
    gtk_status_icon_set_name(icon, s.id.c_str());
    s.signals.push_back(
        SignalConnection::connect<&StatusIcon::on_button_press>(icon, "button-press-event", &s));
    s.signals.push_back(SignalConnection::connect<&StatusIcon::on_button_release>(
        icon, "button-release-event", &s));
    gtk_status_icon_set_visible(icon, TRUE);
  }
  G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace runtime::gtk
