#include "src/setup.h"

#include <utility>

#include "context/identity.h"
#include "framework/log/log.h"
#include "src/global_shortcuts.h"
#include "src/navigation.h"
#include "src/tray.h"

namespace brm {

std::string user_agent() {
  return "BrindlemarshDesktop/" + std::string(kVersion) + " (compatible; Brindlemarsh Desktop)";
}

std::string start_line(const std::string& app_url, bool diagnostics) {
  return "Brindlemarsh desktop started; app_url=" + app_url +
         " diagnostics=" + (diagnostics ? "true" : "false") + " updater=true";
}

framework::Status setup_app(framework::App& app, SetupCapture capture) {
  if (!app.get_webview_window(kMainLabel)) {
    framework::AppHandle handle = app.handle();
    framework::url::Url policy_url = capture.parsed_app_url;
    framework::Result<framework::WebviewWindow> window =
        app.webview_window(kMainLabel, capture.parsed_app_url)
            .title("Brindlemarsh")
            .inner_size(1280, 800)
            .min_inner_size(800, 600)
            .user_agent(user_agent())
            .on_navigation([handle, policy_url](const framework::url::Url& target) {
              return handle_navigation(handle, policy_url, target);
            })
            .build();
    if (!window) return std::move(window).take_error();
  }

  if (framework::Status tray = create_tray(app, capture.diagnostics); !tray) return tray;
  register_global_shortcuts(app);

  if (capture.diagnostics) {
    if (auto main = app.get_webview_window(kMainLabel)) (void)main->open_devtools();
  }

  framework::log::info(kLogTarget, start_line(capture.app_url, capture.diagnostics));
  return {};
}

}  // namespace brm
