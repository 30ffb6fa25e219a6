// How the shell configures the logging component.
#pragma once

#include "framework/log/log_component.h"

namespace brm {

inline constexpr std::uint64_t kLogFileLimit = 5'000'000;

// Standard output, then "brindlemarsh-desktop.log" in the application log directory; Info, or
// Debug in diagnostics mode.
framework::log::LogSettings log_settings(bool diagnostics);

}  // namespace brm
