// The real runtime: GTK 3 main loop, tray, menus and shortcuts; windows with web views through
// the web-view module, loaded with the first window.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "framework/core/runtime.h"
#include "runtime/gtk/menus.h"
#include "runtime/gtk/portal_shortcuts.h"
#include "runtime/gtk/tray_host.h"
#include "runtime/gtk/web_views.h"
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

  framework::Result<framework::WindowId> create_webview_window(
      const framework::WebviewWindowSettings& settings,
      framework::WindowCallbacks callbacks) override;
  framework::Status show(framework::WindowId window) override;
  framework::Status hide(framework::WindowId window) override;
  framework::Status set_focus(framework::WindowId window) override;
  framework::Status navigate(framework::WindowId window, std::string_view url) override;
  framework::Status eval_script(framework::WindowId window, std::string_view script) override;
  framework::Status open_devtools(framework::WindowId window) override;
  framework::Status close_devtools(framework::WindowId window) override;
  framework::Result<bool> is_devtools_open(framework::WindowId window) override;

  framework::Status register_uri_scheme(const std::string& scheme,
                                        framework::SchemeHandler handler) override;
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
  // The web-view module, loaded on first use; an error when it cannot be.
  framework::Result<WebViews*> web_views();

  std::thread::id main_thread_;
  bool initialised_ = false;
  bool loop_running_ = false;
  bool quit_requested_ = false;
  int exit_code_ = 0;
  framework::WindowId next_id_ = 1;
  std::unique_ptr<WebViews> views_;
  Menus menus_;
  std::map<framework::TrayId, std::unique_ptr<TrayHost>> trays_;
  X11Hotkeys hotkeys_;
  PortalShortcuts portal_shortcuts_;  // where the display is not X11
  // Registered once the module is loaded.
  std::vector<std::pair<std::string, framework::SchemeHandler>> pending_schemes_;
};

}  // namespace runtime_gtk
