// The web-view half of the GTK runtime: windows holding a web view, and the schemes the program
// serves to them. It lives in a module of its own, loaded with the first window, so a launch
// that only hands its arguments over and ends never maps the web engine's libraries.
#pragma once

#include <string>
#include <string_view>

#include "framework/core/runtime.h"

namespace runtime_gtk {

// What the module may ask of the program that loaded it.
struct WebViewsHost {
  void (*log_error)(std::string_view target, std::string_view message) = nullptr;
};

class WebViews {
 public:
  virtual ~WebViews() = default;

  // For every web view made from now on, and those that exist.
  virtual void register_uri_scheme(const std::string& scheme, framework::SchemeHandler handler) = 0;
  // Builds, loads and shows the window; it is forgotten once destroyed.
  virtual void create_window(framework::WindowId id,
                             const framework::WebviewWindowSettings& settings,
                             framework::WindowCallbacks callbacks) = 0;
  virtual framework::Status show(framework::WindowId window) = 0;
  virtual framework::Status hide(framework::WindowId window) = 0;
  virtual framework::Status set_focus(framework::WindowId window) = 0;
  virtual framework::Status navigate(framework::WindowId window, std::string_view url) = 0;
  virtual framework::Status eval_script(framework::WindowId window, std::string_view script) = 0;
  virtual framework::Status open_devtools(framework::WindowId window) = 0;
  virtual framework::Status close_devtools(framework::WindowId window) = 0;
  virtual framework::Result<bool> is_devtools_open(framework::WindowId window) = 0;
};

// The module's one exported function, by this name; the caller owns the result.
using MakeWebViews = WebViews* (*)(const WebViewsHost& host);
inline constexpr const char* kMakeWebViewsSymbol = "brm_make_web_views";

}  // namespace runtime_gtk
