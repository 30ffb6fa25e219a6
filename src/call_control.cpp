#include "src/call_control.h"

#include "framework/json/writer.h"
#include "src/main_window.h"

namespace brm {

std::string call_control_script(std::string_view action) {
  std::string encoded;
  encoded.reserve(128);
  framework::json::quote_to(encoded, action);
  return "window.dispatchEvent(new CustomEvent('brm-call-control',{detail:" + encoded + "}));";
}

framework::Status dispatch_call_control_event(const framework::core::AppHandle& app,
                                              std::string_view action) {
  std::string script = call_control_script(action);
  auto main = app.get_webview_window(kMainLabel);
  if (!main) return framework::make_error("main window not found");
  return main->eval(std::move(script));
}

framework::Status desktop_dispatch_call_control(const framework::core::AppHandle& app,
                                                std::string_view action) {
  if (action != "end-call" && action != "toggle-mute")
    return framework::make_error("invalid call control action");
  return dispatch_call_control_event(app, action);
}

}  // namespace brm
