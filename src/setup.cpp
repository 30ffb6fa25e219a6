#include "src/setup.h"

#include <utility>

#include "context/identity.h"
#include "framework/deep_link/deep_link.h"
#include "framework/log/log.h"
#include "src/deep_links.h"
#include "src/global_shortcuts.h"
#include "src/log_target.h"
#include "src/main_window.h"
#include "src/navigation.h"
#include "src/tray.h"
#include "src/update_task.h"

namespace brm {

std::string user_agent() {
  return "BrindlemarshDesktop/" + std::string(context::kVersion) +
         " (compatible; Brindlemarsh Desktop)";
}

std::string start_line(const std::string& app_url, bool diagnostics) {
  return "Brindlemarsh desktop started; app_url=" + app_url +
         " diagnostics=" + (diagnostics ? "true" : "false") + " updater=true";
}

framework::Status setup_app(framework::core::App& app, SetupCapture capture) {
  if (!app.get_webview_window(kMainLabel)) {
    framework::core::AppHandle handle = app.handle();
    framework::url::Url policy_url = capture.parsed_app_url;
    framework::Result<framework::core::WebviewWindow> window =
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

  // Deep links: the one this launch started with, then every later emission.
  if (const auto* deep_link = app.component<framework::deep_link::DeepLink>()) {
    if (const auto& links = deep_link->current()) handle_deep_link(app, *links);
  }
  app.listen(std::string(framework::deep_link::kNewUrlEvent),
             [weak = app.weak()](const framework::core::Event& event) {
               if (auto handle = weak.lock()) handle_new_url_event(*handle, event);
             });

  if (capture.diagnostics) {
    if (auto main = app.get_webview_window(kMainLabel)) (void)main->open_devtools();
  }

  framework::log::info(kLogTarget, start_line(capture.app_url, capture.diagnostics));
  spawn_update_check_after_first_load(app.handle());
  return {};
}

}  // namespace brm
