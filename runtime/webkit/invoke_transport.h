// Page commands from the top-level document of a web view: the invoke function injected at
// document start, and the message handler that takes its calls to the framework.
#pragma once

#include "runtime/webkit/gtk_window.h"

namespace runtime_webkit {

// Before the first load: injects the invoke function (and the components' scripts, in a
// world of their own) and starts taking calls.
void attach_invoke_transport(WebviewWindow& w, const framework::WebviewWindowSettings& settings);

}  // namespace runtime_webkit
