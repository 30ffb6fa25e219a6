// A content filter that stops every http and https document of the top frame, except those of
// the origins a window may show, before its request is made. WebKit reports each stopped load
// through "load-failed" with kBlockedByContentFilter.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/webkit/gtk_window.h"

namespace runtime_webkit {

// WebKit's policy-error code for a load stopped by a content filter (not in its public enum).
inline constexpr int kBlockedByContentFilter = 104;

// "scheme://host[:port]" of `uri` as WebKit writes it, or empty when it has no host.
std::string origin_of(std::string_view uri);

// The filter's rule list, in WebKit's content-filter JSON, letting `origins` through.
std::string top_frame_rules(const std::vector<std::string>& origins);

// Compiles the rules for `w.allowed_origins` and puts them in place of the view's filters,
// then calls `on_ready`; never calls it if the window goes first or compiling fails.
void filter_top_frame(WebviewWindow& w, std::function<void()> on_ready);

}  // namespace runtime_webkit
