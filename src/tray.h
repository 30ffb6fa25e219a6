// The tray icon: made once by the setup hook, with the first menu and its two handlers.
#pragma once

#include "framework/base/result.h"
#include "framework/core/app.h"
#include "framework/core/tray_icon.h"

namespace brm {

// Builds the first menu and the icon, then places `TrayState`. An error stops the setup hook.
framework::Status create_tray(const framework::core::AppHandle& app, bool diagnostics);

// The release of a left click brings window `main` forward; every other event is ignored.
void handle_tray_icon_event(const framework::core::AppHandle& app,
                            const framework::core::TrayIconEvent& event);

}  // namespace brm
