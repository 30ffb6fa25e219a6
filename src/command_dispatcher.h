// The program's page commands: `dispatch_command` and the two bodies written into it.
#pragma once

#include <string>

#include "framework/base/result.h"
#include "framework/core/app.h"
#include "framework/core/invoke.h"

namespace brm {

// True when the name is one of the seven, and the page has been answered; false leaves the
// request unanswered for the framework's "Command X not found".
bool dispatch_command(const framework::core::AppHandle& app,
                      framework::core::InvokeRequest& request);

// Back to the configured address, whatever the window shows; null when window `main` is gone.
framework::Status reload_main_webview(const framework::core::AppHandle& app);
// The text `AppState` holds, not its parsed form.
framework::Result<std::string> get_configured_app_url(const framework::core::AppHandle& app);

}  // namespace brm
