#include "src/command_dispatcher.h"

#include <string_view>

#include "framework/core/command_args.h"
#include "src/app_state.h"
#include "src/app_url.h"
#include "src/call_control.h"
#include "src/main_window.h"
#include "src/tray_state.h"
#include "src/window_operations.h"

namespace brm {
namespace {

constexpr std::string_view kStatePoisoned = "state lock poisoned";

framework::Result<std::string> copy_app_url(const framework::core::AppHandle& app) {
  auto guard = app.state<AppStateLock>().lock();
  if (guard.poisoned()) return framework::make_error(std::string(kStatePoisoned));
  return guard->app_url;
}

}  // namespace

framework::Status reload_main_webview(const framework::core::AppHandle& app) {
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

framework::Result<std::string> get_configured_app_url(const framework::core::AppHandle& app) {
  return copy_app_url(app);
}

namespace {

using CommandBody = void (*)(const framework::core::AppHandle&, framework::core::InvokeRequest&);

struct ProgramCommand {
  std::string_view name;
  CommandBody body;
};

void reload_main_webview_command(const framework::core::AppHandle& app,
                                 framework::core::InvokeRequest& request) {
  request.answer(reload_main_webview(app));
}

void get_configured_app_url_command(const framework::core::AppHandle& app,
                                    framework::core::InvokeRequest& request) {
  framework::Result<std::string> app_url = get_configured_app_url(app);
  if (!app_url) return request.reject(app_url.error());
  request.resolve(*app_url);
}

void desktop_toggle_devtools_command(const framework::core::AppHandle& app,
                                     framework::core::InvokeRequest& request) {
  toggle_main_devtools(app);
  request.resolve_null();
}

void desktop_focus_main_window_command(const framework::core::AppHandle& app,
                                       framework::core::InvokeRequest& request) {
  request.answer(focus_main_window(app));
}

void desktop_open_log_directory_command(const framework::core::AppHandle& app,
                                        framework::core::InvokeRequest& request) {
  request.answer(open_log_directory(app));
}

void desktop_sync_tray_call_state_command(const framework::core::AppHandle& app,
                                          framework::core::InvokeRequest& request) {
  auto controller = framework::core::state_arg<TrayState>(app, request, "controller");
  if (!controller) return request.reject(controller.error());
  auto state = framework::core::command_arg(request, "state", parse_tray_call_state_payload);
  if (!state) return request.reject(state.error());
  request.answer(desktop_sync_tray_call_state(**controller, *state));
}

void desktop_dispatch_call_control_command(const framework::core::AppHandle& app,
                                           framework::core::InvokeRequest& request) {
  auto action = framework::core::command_arg(request, "action", framework::core::read_string);
  if (!action) return request.reject(action.error());
  request.answer(desktop_dispatch_call_control(app, *action));
}

// The seven program commands; a page's name must match one whole, case and spaces included.
constexpr ProgramCommand kProgramCommands[] = {
    {"desktop_sync_tray_call_state", &desktop_sync_tray_call_state_command},
    {"desktop_dispatch_call_control", &desktop_dispatch_call_control_command},
    {"desktop_focus_main_window", &desktop_focus_main_window_command},
    {"desktop_toggle_devtools", &desktop_toggle_devtools_command},
    {"desktop_open_log_directory", &desktop_open_log_directory_command},
    {"reload_main_webview", &reload_main_webview_command},
    {"get_configured_app_url", &get_configured_app_url_command},
};

}  // namespace

bool dispatch_command(const framework::core::AppHandle& app,
                      framework::core::InvokeRequest& request) {
  for (const ProgramCommand& command : kProgramCommands) {
    if (request.command == command.name) {
      command.body(app, request);
      return true;
    }
  }
  return false;
}

}  // namespace brm
