// Puts the top-level navigations of a web view, and its requests for new windows, to the
// window's on_navigation, and never those of its sub-frames.
#pragma once

#include <string>

#include "runtime/gtk/gtk_window.h"

namespace runtime_gtk {

void attach_navigation_policy(WebviewWindow& w);

// Marks `uri` as coming to the top-level document, so its decision is made before it starts.
void expect_top_level(WebviewWindow& w, const std::string& uri);

// Loads `uri` in the top-level document; the policy hears of it before any request is made.
void load_top_level(WebviewWindow& w, const std::string& uri);

}  // namespace runtime_gtk
