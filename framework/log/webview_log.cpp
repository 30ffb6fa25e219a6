#include "framework/log/webview_log.h"

#include <string>

namespace framework::log {

std::optional<Level> webview_level(std::int64_t number) {
  switch (number) {
    case 1:
      return Level::Trace;
    case 2:
      return Level::Debug;
    case 3:
      return Level::Info;
    case 4:
      return Level::Warn;
    case 5:
      return Level::Error;
    default:
      return std::nullopt;
  }
}

void log_from_webview(Level level, std::string_view message,
                      std::optional<std::string_view> location) {
  if (!enabled(level)) return;
  if (!location || location->empty()) {
    write(level, "webview", message);
    return;
  }
  std::string target = "webview:";
  target.append(*location);
  write(level, target, message);
}

}  // namespace framework::log
