// Where the application's per-user folders are. The local application-data folder is
// $XDG_DATA_HOME when it is set to an absolute path, else $HOME/.local/share.
#pragma once

#include <string>
#include <string_view>

#include "framework/base/result.h"

namespace framework::path {

// Failure text when neither variable gives a usable folder.
inline constexpr std::string_view kUnknownPathError = "unknown path";

// <local application-data folder>/<identifier>
Result<std::string> app_local_data_dir(std::string_view identifier);
// <local application-data folder>/<identifier>/logs
Result<std::string> app_log_dir(std::string_view identifier);

}  // namespace framework::path
