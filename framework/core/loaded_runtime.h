// A runtime that lives in a module of its own, loaded when the application first needs its
// event loop or toolkit: a launch that hands its arguments over and ends never maps the
// toolkit's libraries. Until then it answers for the thread it was made on and keeps what is
// posted for the loop.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/runtime.h"

namespace framework::core {

// The module's one exported function, by this name; the caller owns the result.
using MakeRuntime = Runtime* (*)();
inline constexpr const char* kMakeRuntimeSymbol = "brm_make_runtime";

class LoadedRuntime final : public Runtime {
 public:
  // `module`: a file name searched like a linked library, or a path.
  explicit LoadedRuntime(const char* module);

  // Loads the module on the first call, then initialises its runtime.
  Status init() override;
  int run_loop(std::function<void()> on_ready) override;
  void quit(int code) override;
  void post(std::function<void()> task) override;
  bool is_main_thread() const override;

  Result<Windows*> windows() override;

  Result<MenuItemId> create_menu_item(const MenuItemSettings& settings,
                                      std::function<void()> on_activate) override;
  Result<MenuId> create_menu(const std::vector<MenuItemId>& items) override;
  void release_menu_item(MenuItemId item) override;
  void release_menu(MenuId menu) override;
  Result<TrayId> create_tray_icon(const TrayIconSettings& settings, std::optional<MenuId> menu,
                                  TrayCallbacks callbacks) override;
  Status set_tray_menu(TrayId tray, std::optional<MenuId> menu) override;
  Result<HotkeyId> register_hotkey(const Hotkey& hotkey,
                                   std::function<void(HotkeyState)> on_event) override;
  Status unregister_hotkey(HotkeyId hotkey) override;

  Status open_with_default_handler(std::string_view uri) override;
  Status open_program(std::string_view program, std::string_view parameters) override;
  Status show_notification(const std::string& title, const std::string& body) override;

 private:
  // The module's runtime, loaded and initialised; an error when it cannot be.
  Result<Runtime*> started();

  const char* module_;
  std::thread::id main_thread_;
  std::unique_ptr<Runtime> loaded_;
  std::atomic<Runtime*> ready_{nullptr};  // loaded_, once tasks may go to it directly
  std::mutex pending_mutex_;
  std::vector<std::function<void()>> pending_;  // posted before the module was loaded
  std::optional<int> quit_code_;                // asked before the module was loaded
};

}  // namespace framework::core
