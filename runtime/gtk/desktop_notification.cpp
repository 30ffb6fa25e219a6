#include "runtime/gtk/desktop_notification.h"

#include <libnotify/notify.h>

// libnotify declares no cleanup of its own for g_autoptr.
G_DEFINE_AUTOPTR_CLEANUP_FUNC(NotifyNotification, g_object_unref)

namespace runtime::gtk {

framework::Status show_desktop_notification(const std::string& title, const std::string& body) {
  // The service is looked up on first use, so a session without one costs nothing at start.
  if (!notify_is_initted() && !notify_init(g_get_prgname())) {
    return framework::make_error("the notification service is not available");
  }
  g_autoptr(NotifyNotification) notification =
      notify_notification_new(title.c_str(), body.empty() ? nullptr : body.c_str(), nullptr);
  g_autoptr(GError) error = nullptr;
  if (notify_notification_show(notification, &error)) return {};
  return framework::make_error(error ? error->message : "the notification could not be shown");
}

}  // namespace runtime::gtk
