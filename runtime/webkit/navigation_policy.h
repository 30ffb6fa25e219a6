// Puts the top-level navigations of a web view, and its requests for new windows, to the
// window's on_navigation, and never those of its sub-frames.
#pragma once

#include <string>

#include "runtime/webkit/gtk_window.h"

namespace runtime_webkit {

// `own_uri` names the origin the window may show without asking first: its first address.
void attach_navigation_policy(WebviewWindow& w, const std::string& own_uri);

// Loads `uri` in the top-level document, once the top-frame filter is in place.
void load_top_level(WebviewWindow& w, const std::string& uri);

}  // namespace runtime_webkit
