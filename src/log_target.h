// The target the shell's log records carry.
#pragma once

namespace brm {

inline constexpr const char* kLogTarget = "brindlemarsh_desktop_lib";

}  // namespace brm
