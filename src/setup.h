// The setup hook: window `main`, the inspector in diagnostics mode and the start line.
#pragma once

#include <string>

#include "framework/core/app.h"
#include "framework/url/url.h"

namespace brm {

// What `run` hands to the setup hook, which uses it up in its one run.
struct SetupCapture {
  framework::url::Url parsed_app_url;
  std::string app_url;
  bool diagnostics = false;
};

framework::Status setup_app(framework::core::App& app, SetupCapture capture);

// "BrindlemarshDesktop/<version> (compatible; Brindlemarsh Desktop)"
std::string user_agent();
std::string start_line(const std::string& app_url, bool diagnostics);

}  // namespace brm
