// The call-control bridge: a call-control action sent into the page of window `main` as the
// DOM event `brm-call-control`.
#pragma once

#include <string>
#include <string_view>

#include "framework/base/result.h"
#include "framework/core/app.h"

namespace brm {

// The script that raises the event with `action` as its detail.
std::string call_control_script(std::string_view action);

// Hands the script to window `main`; success means only that the web view took it.
framework::Status dispatch_call_control_event(const framework::core::AppHandle& app,
                                              std::string_view action);

// The command body: admits "end-call" and "toggle-mute" only.
framework::Status desktop_dispatch_call_control(const framework::core::AppHandle& app,
                                                std::string_view action);

}  // namespace brm
