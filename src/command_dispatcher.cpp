#include "src/command_dispatcher.h"

#include <string_view>

#include "framework/core/command_args.h"
#include "src/app_url.h"
#include "src/call_control.h"
#include "src/lib.h"
#include "src/setup.h"
#include "src/tray_state.h"
#include "src/window_operations.h"

namespace brm {
namespace {

constexpr std::string_view kStatePoisoned = "state lock poisoned";

framework::Result<std::string> copy_app_url(const framework::AppHandle& app) {
  auto guard = app.state<AppStateLock>().lock();
  if (guard.poisoned()) return framework::make_error(std::string(kStatePoisoned));
  return guard->app_url;
}

}  // namespace

framework::Status reload_main_webview(const framework::AppHandle& app) {
  framework::Result<std::string> app_url = copy_app_url(app);
  if (!app_url) return std::move(app_url).take_error();
  framework::Result<framework::url::Url> parsed = parse_app_url(*app_url);
  if (!parsed) return std::move(parsed).take_error();
  auto main = app.get_webview_window(kMainLabel);
  if (!main) return {};
  if (framework::Status navigated = main->navigate(*parsed); !navigated) return navigated;
  (void)main->show();
  (void)main->set_focus();
  return {};
}

framework::Result<std::string> get_configured_app_url(const framework::AppHandle& app) {
  return copy_app_url(app);
}

bool dispatch_command(const framework::AppHandle& app, framework::InvokeRequest& request) {
  const std::string& name = request.command;
  // The seven names have seven lengths: the length picks the one name to compare.
  switch (name.size()) {
    case 19:
      if (name != "reload_main_webview") return false;
      request.answer(reload_main_webview(app));
      return true;
    case 22: {
      if (name != "get_configured_app_url") return false;
      framework::Result<std::string> app_url = get_configured_app_url(app);
      if (!app_url) {
        request.reject(app_url.error());
      } else {
        request.resolve(*app_url);
      }
      return true;
    }
    case 23:
      if (name != "desktop_toggle_devtools") return false;
      toggle_main_devtools(app);
      request.resolve_null();
      return true;
    case 25:
      if (name != "desktop_focus_main_window") return false;
      request.answer(focus_main_window(app));
      return true;
    case 26:
      if (name != "desktop_open_log_directory") return false;
      request.answer(open_log_directory(app));
      return true;
    case 28: {
      if (name != "desktop_sync_tray_call_state") return false;
      auto controller = framework::state_arg<TrayState>(app, request, "controller");
      if (!controller) {
        request.reject(controller.error());
        return true;
      }
      auto state = framework::command_arg(request, "state", parse_tray_call_state_payload);
      if (!state) {
        request.reject(state.error());
        return true;
      }
      request.answer(desktop_sync_tray_call_state(**controller, *state));
      return true;
    }
    case 29: {
      if (name != "desktop_dispatch_call_control") return false;
      auto action = framework::command_arg(request, "action", framework::read_string);
      if (!action) {
        request.reject(action.error());
        return true;
      }
      request.answer(desktop_dispatch_call_control(app, *action));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace brm
