// What the web-view module and the program that loads it share: the module implements the
// framework's windows itself and hands them out through one exported function. It lives in a
// module of its own, loaded with the first window, so a launch that only hands its arguments
// over and ends never maps the web engine's libraries.
#pragma once

#include <string_view>

#include "framework/core/windows.h"

namespace runtime::gtk {

// What the module may ask of the program that loaded it.
struct WebViewsHost {
  void (*log_error)(std::string_view target, std::string_view message) = nullptr;
  void (*log_warn)(std::string_view target, std::string_view message) = nullptr;
  void (*log_info)(std::string_view target, std::string_view message) = nullptr;
};

// The module's one exported function, by this name; the caller owns the result.
using MakeWindows = framework::core::Windows* (*)(const WebViewsHost& host);
inline constexpr const char* kMakeWindowsSymbol = "brm_make_windows";

}  // namespace runtime::gtk
