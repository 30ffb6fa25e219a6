#include "runtime/webkit/gtk_window.h"

#include <gdk/gdkx.h>

#include <utility>

#include "runtime/webkit/inspector.h"
#include "runtime/webkit/invoke_transport.h"
#include "runtime/webkit/navigation_policy.h"

namespace runtime_webkit {
namespace {

void on_window_destroy(GtkWidget*, gpointer data) {
  auto* w = static_cast<WebviewWindow*>(data);
  // The web view is torn down after this handler; nothing of it may call back into `w` then.
  g_signal_handlers_disconnect_by_data(w->view, w);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_inspector(w->view), w);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(w->view), w);
  g_signal_handlers_disconnect_by_data(w->window, w);
  if (w->filter_cancel) g_cancellable_cancel(w->filter_cancel);
  g_clear_object(&w->filter_cancel);
  auto on_destroyed = std::move(w->callbacks.on_destroyed);
  auto on_gone = std::move(w->on_gone);
  framework::WindowId id = w->id;
  if (on_destroyed) on_destroyed();
  if (on_gone) on_gone(id);  // frees `w`
}

WebKitSettings* make_settings(const framework::WebviewWindowSettings& settings) {
  WebKitSettings* s = webkit_settings_new();
  // The inspector stays available in every mode.
  webkit_settings_set_enable_developer_extras(s, TRUE);
  if (settings.user_agent) webkit_settings_set_user_agent(s, settings.user_agent->c_str());
  return s;
}

}  // namespace

std::unique_ptr<WebviewWindow> make_webview_window(
    framework::WindowId id, const framework::WebviewWindowSettings& settings,
    framework::WindowCallbacks callbacks, std::function<void(framework::WindowId)> on_gone) {
  auto w = std::make_unique<WebviewWindow>();
  w->id = id;
  w->callbacks = std::move(callbacks);
  w->on_gone = std::move(on_gone);

  w->window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(w->window, settings.title.c_str());
  gtk_window_set_default_size(w->window, static_cast<gint>(settings.inner_size.width),
                              static_cast<gint>(settings.inner_size.height));

  g_autoptr(WebKitSettings) web_settings = make_settings(settings);
  w->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", web_settings, nullptr));
  if (settings.min_inner_size) {
    // The request sits on the web view, the whole content area, so the inner size never
    // goes below it; GTK turns it into the window's minimum-size hint.
    gtk_widget_set_size_request(GTK_WIDGET(w->view),
                                static_cast<gint>(settings.min_inner_size->width),
                                static_cast<gint>(settings.min_inner_size->height));
  }
  gtk_container_add(GTK_CONTAINER(w->window), GTK_WIDGET(w->view));

  attach_navigation_policy(*w, settings.url);
  attach_inspector_reporting(*w);
  attach_invoke_transport(*w, settings);
  g_signal_connect(w->window, "destroy", G_CALLBACK(on_window_destroy), w.get());

  load_top_level(*w, settings.url);
  gtk_widget_show_all(GTK_WIDGET(w->window));
  return w;
}

void present_window(WebviewWindow& w) {
  GtkWidget* widget = GTK_WIDGET(w.window);
  gtk_widget_show(widget);
  guint32 timestamp = GDK_CURRENT_TIME;
  GdkWindow* gdk_window = gtk_widget_get_window(widget);
  // For "current time" GTK substitutes the last user-interaction time, and without a window
  // manager the X server drops a focus request older than the last focus change.
  if (gdk_window && GDK_IS_X11_WINDOW(gdk_window)) {
    timestamp = gdk_x11_get_server_time(gdk_window);
  }
  gtk_window_present_with_time(w.window, timestamp);
}

}  // namespace runtime_webkit
