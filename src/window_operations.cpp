#include "src/window_operations.h"

#include "framework/opener/opener.h"
#include "framework/path/create_dir_all.h"
#include "framework/path/path_resolver.h"
#include "src/main_window.h"

namespace brm {

framework::Status focus_main_window(const framework::core::AppHandle& app) {
  auto main = app.get_webview_window(kMainLabel);
  if (!main) return framework::make_error("main window not found");
  if (framework::Status shown = main->show(); !shown) return shown;
  return main->set_focus();
}

void bring_main_window_forward(const framework::core::AppHandle& app) {
  auto main = app.get_webview_window(kMainLabel);
  if (!main) return;
  (void)main->show();
  (void)main->set_focus();
}

void toggle_main_devtools(const framework::core::AppHandle& app) {
  auto main = app.get_webview_window(kMainLabel);
  if (!main) return;
  framework::Result<bool> open = main->is_devtools_open();
  if (open.ok() && *open) {
    (void)main->close_devtools();
    return;
  }
  (void)main->open_devtools();
  (void)main->show();
  (void)main->set_focus();
}

framework::Status open_log_directory(const framework::core::AppHandle& app) {
  framework::Result<std::string> dir =
      framework::path::app_log_dir(app.context().config.identifier);
  if (!dir) return std::move(dir).take_error();
  if (framework::Status made = framework::path::create_dir_all(*dir); !made) return made;
  const framework::opener::Opener* opener = app.component<framework::opener::Opener>();
  if (!opener) return framework::make_error("the opener component is not registered");
  return opener->open_path(*dir);
}

}  // namespace brm
