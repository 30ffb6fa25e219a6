#include "src/tray.h"

#include <utility>

#include "src/tray_menu.h"
#include "src/tray_state.h"
#include "src/window_operations.h"

namespace brm {

framework::Status create_tray(const framework::core::AppHandle& app, bool diagnostics) {
  // The devtools item is made in both modes, though only diagnostics mode shows it.
  std::vector<std::string_view> created{"show", "open_logs", "devtools", "quit"};
  if (!diagnostics) created.push_back("check_updates");
  framework::Result<framework::core::Menu> menu =
      build_tray_menu(app, created, tray_menu_layout(diagnostics, false, false));
  if (!menu) return std::move(menu).take_error();

  framework::Result<framework::core::TrayIcon> tray =
      framework::core::TrayIconBuilder()
          .tooltip("Brindlemarsh")
          .menu(*menu)
          .on_menu_event(&handle_menu_event)
          .on_tray_icon_event(&handle_tray_icon_event)
          .build(app);
  if (!tray) return std::move(tray).take_error();
  app.manage(TrayState{std::move(tray).value(), diagnostics,
                       framework::base::PoisonMutex<bool>(false),
                       framework::base::PoisonMutex<bool>(false)});
  return {};
}

void handle_tray_icon_event(const framework::core::AppHandle& app,
                            const framework::core::TrayIconEvent& event) {
  if (event.kind == framework::core::TrayIconEvent::Kind::click &&
      event.button == framework::core::MouseButton::left &&
      event.button_state == framework::core::MouseButtonState::up) {
    (void)focus_main_window(app);
  }
}

}  // namespace brm
