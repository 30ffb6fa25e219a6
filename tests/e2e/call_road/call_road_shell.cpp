// The shell's setup hook on the GTK runtime, with the page-command transport replaced by a
// FIFO: each line "report <json>" is the page's call-state report, read as the command's
// argument "state" and handed to desktop_sync_tray_call_state on the main thread.
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "context/window_icon.h"
#include "framework/global_shortcut/global_shortcut.h"
#include "framework/json/reader.h"
#include "framework/opener/opener.h"
#include "src/run_event_policy.h"
#include "src/setup.h"
#include "src/tray_state.h"

namespace {

void say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

void report(const framework::core::AppHandle& app, const std::string& state) {
  framework::Result<framework::json::Value> value = framework::json::parse(state);
  if (!value) return say("report-error " + value.error());
  framework::Result<brm::TrayCallStatePayload> payload = brm::parse_tray_call_state_payload(*value);
  if (!payload) return say("report-error " + payload.error());
  framework::Status synced =
      brm::desktop_sync_tray_call_state(app.state<brm::TrayState>(), *payload);
  say(synced ? "reported" : "report-error " + synced.error());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    say("usage: call_road_shell <app url> <commands fifo>");
    return 2;
  }
  const std::string app_url = argv[1];
  const std::string commands = argv[2];
  framework::core::AppBuilder builder;
  builder.component(std::make_unique<framework::global_shortcut::GlobalShortcut>())
      .component(std::make_unique<framework::opener::Opener>());
  builder.setup([app_url](framework::core::App& app) {
    return brm::setup_app(
        app, brm::SetupCapture{framework::url::parse(app_url).value(), app_url, false});
  });
  framework::core::AppContext context;
  context.config.identifier = "com.brindlemarsh.desktop";
  context.default_window_icon = brm::context::default_window_icon();
  framework::Result<framework::core::App> app = builder.build(std::move(context));
  if (!app) {
    say("build-error " + app.error());
    return 3;
  }
  framework::core::AppHandle handle = app->handle();
  std::thread([handle, commands] {
    std::ifstream fifo(commands);
    std::string line;
    while (std::getline(fifo, line)) {
      if (!line.starts_with("report ")) continue;
      handle.run_on_main_thread([handle, state = line.substr(7)] { report(handle, state); });
    }
  }).detach();
  say("running");
  return app->run_loop(&brm::handle_run_event);
}
