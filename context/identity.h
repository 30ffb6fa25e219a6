// The program's identity, fixed when it is built.
#pragma once

#include <string_view>

namespace brm::context {

inline constexpr std::string_view kProductName = "Brindlemarsh";
inline constexpr std::string_view kVersion = "0.1.0";
inline constexpr std::string_view kIdentifier = "com.brindlemarsh.desktop";

}  // namespace brm::context
