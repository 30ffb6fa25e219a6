// The operations every caller uses to reach window `main`: bring it forward, toggle its
// inspector, open the log folder.
#pragma once

#include "framework/base/result.h"
#include "framework/core/app.h"

namespace brm {

// Show, then set focus; stops at the first failure. "main window not found" when absent.
framework::Status focus_main_window(const framework::core::AppHandle& app);
// Show, then set focus, each failure ignored; nothing when the window is absent.
void bring_main_window_forward(const framework::core::AppHandle& app);
// Closes an open inspector; otherwise opens it and brings the window forward.
void toggle_main_devtools(const framework::core::AppHandle& app);
// Creates the application log directory if needed and opens it with the system handler.
framework::Status open_log_directory(const framework::core::AppHandle& app);

}  // namespace brm
