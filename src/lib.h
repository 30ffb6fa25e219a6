// The desktop shell: start-up, the run-event policy and the state it places in the framework.
#pragma once

#include <string>

#include "framework/base/poison_mutex.h"
#include "framework/core/app.h"
#include "framework/core/run_event.h"
#include "framework/url/url.h"
#include "src/context_thread.h"

namespace brm {

// The records of the shell carry this target.
inline constexpr const char* kLogTarget = "brindlemarsh_desktop_lib";

// Placed once by `run`; nothing changes it afterwards.
struct AppState {
  std::string app_url;
};
using AppStateLock = framework::PoisonMutex<AppState>;

// What `run` hands to the setup hook, which uses it up in its one run.
struct SetupCapture {
  framework::url::Url parsed_app_url;
  std::string app_url;
  bool diagnostics = false;
};

// The framework configuration of `run`, in its order: the eight components, `AppState`, the
// command handler and the setup hook with its capture.
framework::AppBuilder configure_framework(const std::string& app_url,
                                          framework::url::Url parsed_app_url, bool diagnostics);

// Never returns: the event loop ends the process.
[[noreturn]] void run();
// The same, with the body of the context thread given (tests).
[[noreturn]] void run(ContextBody build_context);

void handle_run_event(framework::AppHandle& app, framework::RunEvent& event);

}  // namespace brm
