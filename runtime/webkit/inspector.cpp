/*
 * Wraps a view's inspector: open and close are passed straight to the engine, and the open-window,
 * attach and closed signals feed report, which tells on_changed only when the state differs from
 * the last one told, so opening a window and then docking it reports open once. is_open asks the
 * inspector whether it has a view rather than using the reported state.
 */
#include "runtime/webkit/inspector.h"

#include <utility>

namespace runtime::webkit {

Inspector::Inspector(WebKitWebView* view, std::function<void(bool open)> on_changed)
    : inspector_(webkit_web_view_get_inspector(view)), on_changed_(std::move(on_changed)) {
  signals_.push_back(
      gtk::SignalConnection::connect<&Inspector::on_open_window>(inspector_, "open-window", this));
  signals_.push_back(
      gtk::SignalConnection::connect<&Inspector::on_attach>(inspector_, "attach", this));
  signals_.push_back(
      gtk::SignalConnection::connect<&Inspector::on_closed>(inspector_, "closed", this));
}

void Inspector::open() {
  webkit_web_inspector_show(inspector_);
}

void Inspector::close() {
  webkit_web_inspector_close(inspector_);
}

bool Inspector::is_open() const {
  return webkit_web_inspector_get_web_view(inspector_) != nullptr;
}

void Inspector::report(bool open) {
  if (reported_open_ == open) return;
  reported_open_ = open;
  if (on_changed_) on_changed_(open);
}

// Both run before the default handler, which creates the inspector's window or docks it.
gboolean Inspector::on_open_window() {
  report(true);
  // FALSE lets the default handler go on to create or dock the inspector's window.
  return FALSE;
}

gboolean Inspector::on_attach() {
  report(true);
  return FALSE;
}

void Inspector::on_closed() {
  report(false);
}

}  // namespace runtime::webkit
