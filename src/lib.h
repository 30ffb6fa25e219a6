// The desktop shell's start-up: `run` and the framework configuration it builds.
#pragma once

#include <string>

#include "framework/core/app.h"
#include "framework/url/url.h"
#include "src/context_thread.h"

namespace brm {

// The framework configuration of `run`, in its order: the eight components, `AppState`, the
// command handler and the setup hook with its capture.
framework::core::AppBuilder configure_framework(const std::string& app_url,
                                                framework::url::Url parsed_app_url,
                                                bool diagnostics);

// Never returns: the event loop ends the process.
[[noreturn]] void run();
// The same, with the body of the context thread given (tests).
[[noreturn]] void run(ContextBody build_context);

}  // namespace brm
