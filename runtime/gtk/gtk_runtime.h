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

namespace runtime_gtk {

class GtkRuntime : public framework::Runtime {
 public:
  GtkRuntime();

  framework::Status init() override;
  int run_loop(std::function<void()> on_ready) override;
  void quit(int code) override;
  void post(std::function<void()> task) override;
  bool is_main_thread() const override;

  framework::Result<framework::Windows*> windows() override;

  framework::Status open_with_default_handler(std::string_view uri) override;
  framework::Status open_program(std::string_view program, std::string_view parameters) override;
  framework::Status show_notification(const std::string& title, const std::string& body) override;

  framework::Result<framework::MenuItemId> create_menu_item(
      const framework::MenuItemSettings& settings, std::function<void()> on_activate) override;
  framework::Result<framework::MenuId> create_menu(
      const std::vector<framework::MenuItemId>& items) override;
  void release_menu_item(framework::MenuItemId item) override;
  void release_menu(framework::MenuId menu) override;
  framework::Result<framework::TrayId> create_tray_icon(
      const framework::TrayIconSettings& settings, std::optional<framework::MenuId> menu,
      framework::TrayCallbacks callbacks) override;
  framework::Status set_tray_menu(framework::TrayId tray,
                                  std::optional<framework::MenuId> menu) override;
  framework::Result<framework::HotkeyId> register_hotkey(
      const framework::Hotkey& hotkey,
      std::function<void(framework::HotkeyState)> on_event) override;
  framework::Status unregister_hotkey(framework::HotkeyId hotkey) override;

 private:
  std::thread::id main_thread_;
  bool initialised_ = false;
  bool loop_running_ = false;
  bool quit_requested_ = false;
  int exit_code_ = 0;
  framework::TrayId next_id_ = 1;
  std::unique_ptr<framework::Windows> windows_;
  Menus menus_;
  std::map<framework::TrayId, std::unique_ptr<TrayHost>> trays_;
  X11Hotkeys hotkeys_;
  PortalShortcuts portal_shortcuts_;  // where the display is not X11
};

}  // namespace runtime_gtk
