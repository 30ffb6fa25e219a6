// The body of the logging component's page command: a page's own record goes to the log with
// the target "webview", or "webview:" and the location when the page names one.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "framework/log/log.h"

namespace framework::log {

// The page's numeric levels: 1 trace, 2 debug, 3 info, 4 warn, 5 error. Anything else is not
// a level.
std::optional<Level> webview_level(std::int64_t number);

// An empty location counts as none.
void log_from_webview(Level level, std::string_view message,
                      std::optional<std::string_view> location);

}  // namespace framework::log
