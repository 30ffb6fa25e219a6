// The web view's inspector: open, close, state, and reporting its changes.
#pragma once

#include "runtime/webkit/gtk_window.h"

namespace runtime_webkit {

void attach_inspector_reporting(WebviewWindow& w);
void open_inspector(WebviewWindow& w);
void close_inspector(WebviewWindow& w);
bool inspector_is_open(WebviewWindow& w);

}  // namespace runtime_webkit
