// Routes the web view's top-level navigations and its new-window requests to on_navigation.
#pragma once

#include "runtime/gtk/webview_window.h"

namespace runtime_gtk {

void attach_navigation_policy(WebviewWindow& w);

}  // namespace runtime_gtk
