// The shared state behind every AppHandle. Private to the framework core.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/app.h"
#include "framework/core/first_load.h"
#include "framework/core/menu.h"

namespace framework::core {

// A fresh random invoke token for one launch, as hexadecimal text.
std::string make_invoke_token();

struct AppCore {
  explicit AppCore(Runtime& r) : runtime(r), invoke_token(make_invoke_token()) {}
  static AppHandle handle_of(std::shared_ptr<AppCore> core) { return AppHandle(std::move(core)); }

  Runtime& runtime;
  AppContext context;
  StateStore state;
  EventBus events;
  std::vector<std::unique_ptr<Component>> components;
  std::size_t initialised_components = 0;
  InvokeHandler invoke_handler;
  SetupHook setup;
  RunCallback run_callback;
  const std::string invoke_token;
  MenuEvents menu_events;
  FirstLoad first_load;

  std::mutex windows_mutex;
  std::map<std::string, WindowId, std::less<>> windows;
  // By label. The runtime's window callbacks own each policy: it may hold the application.
  std::map<std::string, std::weak_ptr<const NavigationHandler>, std::less<>> navigation_handlers;

  // The runtime's windows, asked for with the first window; the schemes registered so far are
  // served from then on. Main thread.
  Result<Windows*> runtime_windows();
  // Schemes to serve once the windows are there.
  std::vector<std::pair<std::string, SchemeHandler>> schemes;

  std::optional<WindowId> find_window(std::string_view label);
  // Delivers a run event to the callback and then to every component.
  void deliver(AppHandle& app, RunEvent& event);
  // Raises an exit request; ends the loop unless the callback prevents it. Main thread.
  void request_exit(AppHandle& app, std::optional<int> code);
  void window_destroyed(AppHandle& app, const std::string& label);
  // Recorded at Debug level, so diagnostics mode shows when an inspector comes and goes.
  void devtools_changed(const std::string& label, bool open);
  // One page command from the web view of window `label`. Main thread.
  void handle_call(const AppHandle& app, const std::string& label, IpcCall call);

 private:
  Windows* windows_ = nullptr;
};

// Runs `op` on the main thread and waits for its result.
template <class R>
R on_main_thread(Runtime& runtime, std::function<R()> op);

}  // namespace framework::core
