// The web view's inspector: open, close, state, and reporting its changes.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <vector>

#include "runtime/gtk/signal_connection.h"

namespace runtime::webkit {

class Inspector {
 public:
  // `on_changed` hears of every opening and closing, whoever asked for it.
  Inspector(WebKitWebView* view, std::function<void(bool open)> on_changed);
  Inspector(const Inspector&) = delete;
  Inspector& operator=(const Inspector&) = delete;

  void open();
  void close();
  bool is_open() const;

 private:
  void report(bool open);
  gboolean on_open_window();
  gboolean on_attach();
  void on_closed();

  WebKitWebInspector* inspector_;
  std::function<void(bool open)> on_changed_;
  bool reported_open_ = false;                  // the last state told to on_changed
  std::vector<gtk::SignalConnection> signals_;  // released first
};

}  // namespace runtime::webkit
