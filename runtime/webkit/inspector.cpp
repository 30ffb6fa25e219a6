#include "runtime/webkit/inspector.h"

namespace runtime_webkit {
namespace {

void report(WebviewWindow& w, bool open) {
  if (w.devtools_reported == open) return;
  w.devtools_reported = open;
  if (w.callbacks.on_devtools_changed) w.callbacks.on_devtools_changed(open);
}

// Both run before the default handler, which creates the inspector's window or docks it.
gboolean on_inspector_open_window(WebKitWebInspector*, gpointer data) {
  report(*static_cast<WebviewWindow*>(data), true);
  return FALSE;
}

gboolean on_inspector_attach(WebKitWebInspector*, gpointer data) {
  report(*static_cast<WebviewWindow*>(data), true);
  return FALSE;
}

void on_inspector_closed(WebKitWebInspector*, gpointer data) {
  report(*static_cast<WebviewWindow*>(data), false);
}

}  // namespace

void attach_inspector_reporting(WebviewWindow& w) {
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(w.view);
  g_signal_connect(inspector, "open-window", G_CALLBACK(on_inspector_open_window), &w);
  g_signal_connect(inspector, "attach", G_CALLBACK(on_inspector_attach), &w);
  g_signal_connect(inspector, "closed", G_CALLBACK(on_inspector_closed), &w);
}

void open_inspector(WebviewWindow& w) {
  webkit_web_inspector_show(webkit_web_view_get_inspector(w.view));
}

void close_inspector(WebviewWindow& w) {
  webkit_web_inspector_close(webkit_web_view_get_inspector(w.view));
}

bool inspector_is_open(WebviewWindow& w) {
  return webkit_web_inspector_get_web_view(webkit_web_view_get_inspector(w.view)) != nullptr;
}

}  // namespace runtime_webkit
