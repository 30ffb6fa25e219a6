#include "runtime/webkit/web_window.h"

#include <gdk/gdkx.h>

#include <utility>

#include "runtime/webkit/downloads.h"
#include "runtime/webkit/inspector.h"
#include "runtime/webkit/invoke_transport.h"
#include "runtime/webkit/navigation_policy.h"
#include "runtime/webkit/start_marks.h"

namespace runtime::webkit {
namespace {

WebKitSettings* make_settings(const framework::core::WebviewWindowSettings& settings) {
  WebKitSettings* s = webkit_settings_new();
  // The inspector stays available in every mode.
  webkit_settings_set_enable_developer_extras(s, TRUE);
  if (settings.user_agent) webkit_settings_set_user_agent(s, settings.user_agent->c_str());
  return s;
}

// The X server's time, asked of the server once per main-loop dispatch: one hand-over brings
// the window forward twice, and the second request needs no round trip of its own.
guint32 server_time(GdkWindow* window) {
  static gint64 asked_in = -1;
  static guint32 time = 0;
  GSource* dispatching = g_main_current_source();
  const gint64 dispatch = dispatching ? g_source_get_time(dispatching) : -1;
  if (dispatch < 0 || dispatch != asked_in) {
    time = gdk_x11_get_server_time(window);
    asked_in = dispatch;
  }
  return time;
}

}  // namespace

WebWindow::WebWindow(framework::core::WindowId id,
                     const framework::core::WebviewWindowSettings& settings,
                     framework::core::WindowCallbacks callbacks,
                     std::function<void(framework::core::WindowId)> on_gone)
    : id_(id),
      window_(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL))),
      on_destroyed_(std::move(callbacks.on_destroyed)),
      on_load_ended_(std::move(callbacks.on_load_ended)),
      on_gone_(std::move(on_gone)) {
  gtk_window_set_title(window_, settings.title.c_str());
  gtk_window_set_default_size(window_, static_cast<gint>(settings.inner_size.width),
                              static_cast<gint>(settings.inner_size.height));

  // The filter compiles while the view is made, so the first load need not wait for it.
  g_autoptr(WebKitUserContentManager) content = webkit_user_content_manager_new();
  policy_ =
      std::make_unique<NavigationPolicy>(content, settings.url, std::move(callbacks.on_navigation));
  g_autoptr(WebKitSettings) web_settings = make_settings(settings);
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", web_settings,
                                       "user-content-manager", content, nullptr));
  start_mark("web-view-created");
  if (settings.min_inner_size) {
    // The request sits on the web view, the whole content area, so the inner size never
    // goes below it; GTK turns it into the window's minimum-size hint.
    gtk_widget_set_size_request(GTK_WIDGET(view_),
                                static_cast<gint>(settings.min_inner_size->width),
                                static_cast<gint>(settings.min_inner_size->height));
  }
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));

  // Before the policy watches: its decide-policy handler ends the signal's emission.
  downloads_ = std::make_unique<Downloads>(view_, settings.url);
  policy_->watch(view_);
  inspector_ = std::make_unique<Inspector>(view_, std::move(callbacks.on_devtools_changed));
  transport_ = std::make_unique<InvokeTransport>(view_, settings, std::move(callbacks.on_ipc));
  signals_.push_back(
      gtk::SignalConnection::connect<&WebWindow::on_destroy>(window_, "destroy", this));
  signals_.push_back(
      gtk::SignalConnection::connect<&WebWindow::on_load_changed>(view_, "load-changed", this));

  // The web process starts inside the load call, so the load goes before showing.
  policy_->load(settings.url);
  gtk_widget_show_all(GTK_WIDGET(window_));
}

// Out of line, where the concerns' types are whole.
WebWindow::~WebWindow() = default;

void WebWindow::on_destroy() {
  // The web view is torn down after this handler; its concerns go with this object, and
  // release their signals as they go.
  auto on_destroyed = std::move(on_destroyed_);
  auto on_gone = std::move(on_gone_);
  framework::core::WindowId id = id_;
  if (on_destroyed) on_destroyed();
  if (on_gone) on_gone(id);  // frees this
}

void WebWindow::on_load_changed(WebKitLoadEvent event) {
  // A failed load finishes too, right after "load-failed".
  if (event == WEBKIT_LOAD_FINISHED && on_load_ended_) on_load_ended_();
}

void WebWindow::show() {
  gtk_widget_show(GTK_WIDGET(window_));
}

void WebWindow::hide() {
  gtk_widget_hide(GTK_WIDGET(window_));
}

void WebWindow::present() {
  GtkWidget* widget = GTK_WIDGET(window_);
  gtk_widget_show(widget);
  guint32 timestamp = GDK_CURRENT_TIME;
  GdkWindow* gdk_window = gtk_widget_get_window(widget);
  // For "current time" GTK substitutes the last user-interaction time, and without a window
  // manager the X server drops a focus request older than the last focus change.
  if (gdk_window && GDK_IS_X11_WINDOW(gdk_window)) {
    timestamp = server_time(gdk_window);
  }
  gtk_window_present_with_time(window_, timestamp);
}

void WebWindow::navigate(const std::string& uri) {
  policy_->load(uri);
}

void WebWindow::eval(std::string_view script) {
  webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace runtime::webkit
