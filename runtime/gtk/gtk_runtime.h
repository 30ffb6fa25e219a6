// The real runtime: GTK 3 main loop, tray, menus and shortcuts. The windows are the web-view
// module's, loaded the first time they are asked for.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "framework/core/runtime.h"
#include "framework/core/windows.h"
#include "runtime/gtk/menus.h"
#include "runtime/gtk/portal_shortcuts.h"
#include "runtime/gtk/tray_host.h"
#include "runtime/gtk/x11_hotkeys.h"

namespace runtime::gtk {

class GtkRuntime : public framework::core::Runtime {
 public:
  GtkRuntime();

  framework::Status init() override;
  int run_loop(std::function<void()> on_ready) override;
  void quit(int code) override;
  void post(std::function<void()> task) override;
  bool is_main_thread() const override;

  framework::Result<framework::core::Windows*> windows() override;

  framework::Status open_with_default_handler(std::string_view uri) override;
  framework::Status open_program(std::string_view program, std::string_view parameters) override;
  framework::Status show_notification(const std::string& title, const std::string& body) override;

  framework::Result<framework::core::MenuItemId> create_menu_item(
      const framework::core::MenuItemSettings& settings,
      std::function<void()> on_activate) override;
  framework::Result<framework::core::MenuId> create_menu(
      const std::vector<framework::core::MenuItemId>& items) override;
  void release_menu_item(framework::core::MenuItemId item) override;
  void release_menu(framework::core::MenuId menu) override;
  framework::Result<framework::core::TrayId> create_tray_icon(
      const framework::core::TrayIconSettings& settings,
      std::optional<framework::core::MenuId> menu,
      framework::core::TrayCallbacks callbacks) override;
  framework::Status set_tray_menu(framework::core::TrayId tray,
                                  std::optional<framework::core::MenuId> menu) override;
  framework::Result<framework::core::HotkeyId> register_hotkey(
      const framework::core::Hotkey& hotkey,
      std::function<void(framework::core::HotkeyState)> on_event) override;
  framework::Status unregister_hotkey(framework::core::HotkeyId hotkey) override;

 private:
  std::thread::id main_thread_;
  bool initialised_ = false;
  bool loop_running_ = false;
  bool quit_requested_ = false;
  int exit_code_ = 0;
  framework::core::TrayId next_id_ = 1;
  std::unique_ptr<framework::core::Windows> windows_;
  Menus menus_;
  std::map<framework::core::TrayId, std::unique_ptr<TrayHost>> trays_;
  X11Hotkeys hotkeys_;
  PortalShortcuts portal_shortcuts_;  // where the display is not X11
};

}  // namespace runtime::gtk
