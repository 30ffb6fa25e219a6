// Window `main`, the shell's one window, by its label.
#pragma once

namespace brm {

inline constexpr const char* kMainLabel = "main";

}  // namespace brm
