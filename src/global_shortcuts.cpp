#include "src/global_shortcuts.h"

#include "framework/log/log.h"
#include "src/log_target.h"
#include "src/window_operations.h"

namespace brm {

namespace {

constexpr std::uint8_t kCtrlShiftAlt =
    static_cast<std::uint8_t>(framework::core::HotkeyModifier::control) |
    static_cast<std::uint8_t>(framework::core::HotkeyModifier::shift) |
    static_cast<std::uint8_t>(framework::core::HotkeyModifier::alt);

framework::Status register_shortcut(
    const framework::core::AppHandle& app, char key,
    void (*handler)(const framework::core::AppHandle&, const framework::global_shortcut::Shortcut&,
                    const framework::global_shortcut::ShortcutEvent&)) {
  framework::global_shortcut::GlobalShortcut* shortcuts =
      app.component<framework::global_shortcut::GlobalShortcut>();
  if (!shortcuts) return framework::make_error("the global-shortcut component is not registered");
  // Each handler keeps its own clone of the handle for the life of the process.
  return shortcuts->register_shortcut(
      framework::global_shortcut::Shortcut{kCtrlShiftAlt, key},
      [app, handler](const framework::core::AppHandle&,
                     const framework::global_shortcut::Shortcut& shortcut,
                     const framework::global_shortcut::ShortcutEvent& event) {
        handler(app, shortcut, event);
      });
}

}  // namespace

void register_global_shortcuts(const framework::core::AppHandle& app) {
  framework::Status registered = register_shortcut(app, 'I', &handle_inspector_shortcut);
  if (registered) registered = register_shortcut(app, 'L', &handle_log_folder_shortcut);
  if (!registered) {
    framework::log::warn(kLogTarget, "global shortcut registration failed: " + registered.error());
  }
}

void handle_inspector_shortcut(const framework::core::AppHandle& app,
                               const framework::global_shortcut::Shortcut&,
                               const framework::global_shortcut::ShortcutEvent& event) {
  if (event.state == framework::global_shortcut::ShortcutState::pressed) toggle_main_devtools(app);
}

void handle_log_folder_shortcut(const framework::core::AppHandle& app,
                                const framework::global_shortcut::Shortcut&,
                                const framework::global_shortcut::ShortcutEvent& event) {
  if (event.state == framework::global_shortcut::ShortcutState::pressed)
    (void)open_log_directory(app);
}

}  // namespace brm
