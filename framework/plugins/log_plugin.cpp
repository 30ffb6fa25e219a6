#include "framework/plugins/log_plugin.h"

#include "framework/core/app.h"
#include "framework/core/command_args.h"
#include "framework/log/webview_log.h"

namespace framework {

LogPlugin::LogPlugin(log::LogSettings settings) : logger_(std::move(settings)) {
  add_command("log", [](const AppHandle&, InvokeRequest& request) {
    auto number = command_arg(request, "level", read_integer);
    if (!number) return request.reject(number.error());
    std::optional<log::Level> level = log::webview_level(*number);
    if (!level) {
      return request.reject(invalid_args("level", request.command,
                                         "invalid value: integer `" + std::to_string(*number) +
                                             "`, expected a log level from 1 to 5"));
    }
    auto message = command_arg(request, "message", read_string);
    if (!message) return request.reject(message.error());
    auto location = optional_arg(request, "location", read_string);
    if (!location) return request.reject(location.error());
    log::log_from_webview(*level, *message, *location);
    request.resolve_null();
  });
}

Status LogPlugin::initialize(AppHandle& app) {
  return logger_.setup(app.context().config.identifier);
}

}  // namespace framework
