// What every launch needs of a windowing toolkit: main loop, tray, menus, key grabs,
// notifications, opening programs and addresses. The windows are an interface of their own
// (windows.h). The framework core and the shell never see the toolkit; runtime/gtk implements
// this for real, runtime/test in process.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/result.h"

namespace framework::core {

class Windows;

struct Image;
using MenuItemId = std::uint64_t;
using MenuId = std::uint64_t;
using TrayId = std::uint64_t;
using HotkeyId = std::uint64_t;

struct MenuItemSettings {
  std::string id;
  std::string text;
  bool enabled = true;
  std::optional<std::string> accelerator;
};

enum class MouseButton : std::uint8_t { left, right, middle };
enum class MouseButtonState : std::uint8_t { up, down };

// What happened on a tray icon: button presses and releases, double clicks, the pointer.
struct TrayIconEvent {
  enum class Kind : std::uint8_t { click, double_click, enter, move, leave };
  Kind kind = Kind::click;
  std::string id;  // the tray icon's
  MouseButton button = MouseButton::left;
  MouseButtonState button_state = MouseButtonState::up;
};

struct TrayIconSettings {
  std::string id;
  std::string tooltip;
  const Image* icon = nullptr;  // none: the icon has no picture of its own
  // The program's window icon, for a desktop whose tray cannot show an icon without a picture.
  const Image* fallback_icon = nullptr;
  bool menu_on_left_click = true;  // the menu opens on a left-button release (right always)
};

// Calls from the runtime into the framework for a tray icon. Main thread.
struct TrayCallbacks {
  std::function<void(const TrayIconEvent& event)> on_event;
};

enum class HotkeyModifier : std::uint8_t { shift = 1, control = 2, alt = 4, super = 8 };
// A system-wide key combination: modifiers (HotkeyModifier bits) and a letter or digit key,
// given as its upper-case character ('I', '5').
struct Hotkey {
  std::uint8_t modifiers = 0;
  char key = 0;
};
enum class HotkeyState : std::uint8_t { pressed, released };
// A refusal because another program holds the combination, told apart from other failures.
inline constexpr const char* kHotkeyHeldElsewhere = "held by another program";

class Runtime {
 public:
  virtual ~Runtime() = default;

  // Event loop. `run_loop` calls `on_ready` once when the loop runs, then dispatches until
  // `quit`, and returns the code given to `quit`.
  virtual Status init() = 0;
  virtual int run_loop(std::function<void()> on_ready) = 0;
  virtual void quit(int code) = 0;
  // Runs `task` on the main thread, soon. Callable from any thread.
  virtual void post(std::function<void()> task) = 0;
  virtual bool is_main_thread() const = 0;

  // The windows, on the first call only: a launch that never asks for them never loads what
  // they need. Main thread only.
  virtual Result<Windows*> windows() = 0;

  // Menus and tray icons. Main thread only. An item or a menu lives until released; a menu
  // set on a tray icon stays usable by the icon until the icon gets another one.
  virtual Result<MenuItemId> create_menu_item(const MenuItemSettings& settings,
                                              std::function<void()> on_activate) = 0;
  virtual Result<MenuId> create_menu(const std::vector<MenuItemId>& items) = 0;
  virtual void release_menu_item(MenuItemId item) = 0;
  virtual void release_menu(MenuId menu) = 0;
  virtual Result<TrayId> create_tray_icon(const TrayIconSettings& settings,
                                          std::optional<MenuId> menu, TrayCallbacks callbacks) = 0;
  virtual Status set_tray_menu(TrayId tray, std::optional<MenuId> menu) = 0;

  // System-wide shortcuts, delivered whichever program has the keyboard. Main thread only;
  // `on_event` runs on the main thread for every press and release the system reports (held
  // keys may report repeated presses). A combination another program holds fails with
  // exactly kHotkeyHeldElsewhere.
  virtual Result<HotkeyId> register_hotkey(const Hotkey& hotkey,
                                           std::function<void(HotkeyState)> on_event) = 0;
  virtual Status unregister_hotkey(HotkeyId hotkey) = 0;

  // Opens a URI (http:, mailto:, file: for paths, ...) with the desktop's default handler,
  // naming no program and never through a shell.
  virtual Status open_with_default_handler(std::string_view uri) = 0;

  // Starts `program` with a raw parameter text, as the Windows shell's "open" verb starts an
  // executable; installers read that text themselves. Callable from any thread.
  virtual Status open_program(std::string_view program, std::string_view parameters) = 0;
  // A desktop notification through the session's notification service.
  virtual Status show_notification(const std::string& title, const std::string& body) = 0;
};

// The runtime linked into this executable: runtime/gtk in the program, runtime/test in tests.
Runtime& default_runtime();

}  // namespace framework::core
