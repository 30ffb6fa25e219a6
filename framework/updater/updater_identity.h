// How the updater names itself to the release server and in the log.
#pragma once

#include <string_view>

namespace framework::updater {

inline constexpr std::string_view kComponentName = "updater";
inline constexpr std::string_view kComponentVersion = "1.0.0";
// The component's name and version, the same on every request.
inline constexpr std::string_view kUserAgent = "updater/1.0.0";
inline constexpr std::string_view kLogTarget = "framework::updater";

}  // namespace framework::updater
