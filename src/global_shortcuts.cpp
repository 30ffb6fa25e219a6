#include "src/global_shortcuts.h"

#include "framework/log/log.h"
#include "src/log_target.h"
#include "src/window_operations.h"

namespace brm {

namespace {

constexpr std::uint8_t kCtrlShiftAlt =
    static_cast<std::uint8_t>(framework::HotkeyModifier::control) |
    static_cast<std::uint8_t>(framework::HotkeyModifier::shift) |
    static_cast<std::uint8_t>(framework::HotkeyModifier::alt);

framework::Status register_shortcut(const framework::AppHandle& app, char key,
                                    void (*handler)(const framework::AppHandle&,
                                                    const framework::Shortcut&,
                                                    const framework::ShortcutEvent&)) {
  framework::GlobalShortcut* shortcuts = app.component<framework::GlobalShortcut>();
  if (!shortcuts) return framework::make_error("the global-shortcut component is not registered");
  // Each handler keeps its own clone of the handle for the life of the process.
  return shortcuts->register_shortcut(
      framework::Shortcut{kCtrlShiftAlt, key},
      [app, handler](const framework::AppHandle&, const framework::Shortcut& shortcut,
                     const framework::ShortcutEvent& event) { handler(app, shortcut, event); });
}

}  // namespace

void register_global_shortcuts(const framework::AppHandle& app) {
  framework::Status registered = register_shortcut(app, 'I', &handle_inspector_shortcut);
  if (registered) registered = register_shortcut(app, 'L', &handle_log_folder_shortcut);
  if (!registered) {
    framework::log::warn(kLogTarget, "global shortcut registration failed: " + registered.error());
  }
}

void handle_inspector_shortcut(const framework::AppHandle& app, const framework::Shortcut&,
                               const framework::ShortcutEvent& event) {
  if (event.state == framework::ShortcutState::pressed) toggle_main_devtools(app);
}

void handle_log_folder_shortcut(const framework::AppHandle& app, const framework::Shortcut&,
                                const framework::ShortcutEvent& event) {
  if (event.state == framework::ShortcutState::pressed) (void)open_log_directory(app);
}

}  // namespace brm
