// The two system-wide shortcuts: Ctrl+Shift+Alt+I toggles the inspector, Ctrl+Shift+Alt+L
// opens the log folder.
#pragma once

#include "framework/core/app.h"
#include "framework/global_shortcut/global_shortcut.h"

namespace brm {

// Registers I, then L only if I succeeded; a failure is one warning and start-up goes on.
void register_global_shortcuts(const framework::core::AppHandle& app);

// Both act on the press alone.
void handle_inspector_shortcut(const framework::core::AppHandle& app,
                               const framework::global_shortcut::Shortcut& shortcut,
                               const framework::global_shortcut::ShortcutEvent& event);
void handle_log_folder_shortcut(const framework::core::AppHandle& app,
                                const framework::global_shortcut::Shortcut& shortcut,
                                const framework::global_shortcut::ShortcutEvent& event);

}  // namespace brm
