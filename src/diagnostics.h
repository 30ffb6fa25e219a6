// Diagnostics mode: decided once at start from the environment and the arguments.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brm {

inline constexpr std::string_view kDiagnosticsBanner =
    "Brindlemarsh desktop: diagnostics enabled (BRM_DESKTOP_DEBUG or --devtools). Logs: shell "
    "LogDir; inspector: tray, Ctrl+Shift+Alt+I, or brindlemarsh://devtools";

// `debug_env` is BRM_DESKTOP_DEBUG (absent when unset); `args` start with the program path.
bool decide_diagnostics(const std::optional<std::string>& debug_env,
                        const std::vector<std::string>& args);

}  // namespace brm
