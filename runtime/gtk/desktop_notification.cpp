#include "runtime/gtk/desktop_notification.h"

#include <libnotify/notify.h>

namespace runtime_gtk {

framework::Status show_desktop_notification(const std::string& title, const std::string& body) {
  // The service is looked up on first use, so a session without one costs nothing at start.
  if (!notify_is_initted() && !notify_init(g_get_prgname())) {
    return framework::make_error("the notification service is not available");
  }
  NotifyNotification* notification =
      notify_notification_new(title.c_str(), body.empty() ? nullptr : body.c_str(), nullptr);
  GError* error = nullptr;
  bool shown = notify_notification_show(notification, &error);
  g_object_unref(notification);
  if (shown) return {};
  std::string text = error ? error->message : "the notification could not be shown";
  g_clear_error(&error);
  return framework::make_error(text);
}

}  // namespace runtime_gtk
