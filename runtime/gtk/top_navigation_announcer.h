// A script in the top-level document, in a world of its own, that announces the link clicks
// and form submissions about to navigate that document, so the policy can decide them before
// their request leaves.
#pragma once

#include "runtime/gtk/gtk_window.h"

namespace runtime_gtk {

void attach_top_navigation_announcer(WebviewWindow& w);

}  // namespace runtime_gtk
