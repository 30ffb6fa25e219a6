// The setup hook: window `main`, the inspector in diagnostics mode and the start line.
#pragma once

#include <string>

#include "framework/core/app.h"
#include "src/lib.h"

namespace brm {

inline constexpr const char* kMainLabel = "main";

framework::Status setup_app(framework::App& app, SetupCapture capture);

// "BrindlemarshDesktop/<version> (compatible; Brindlemarsh Desktop)"
std::string user_agent();
std::string start_line(const std::string& app_url, bool diagnostics);

}  // namespace brm
