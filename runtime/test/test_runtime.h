// The in-process runtime: records every operation in order, can make any operation fail with
// a given text, and runs posted work on the calling thread.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/runtime.h"
#include "framework/core/windows.h"

namespace runtime::test {

class TestRuntime final : public framework::core::Runtime, public framework::core::Windows {
 public:
  struct Window {
    framework::core::WebviewWindowSettings settings;
    framework::core::WindowCallbacks callbacks;
    bool visible = true;
    bool devtools_open = false;
    std::string current_url;
    std::vector<std::string> evaluated;
  };

  struct Tray {
    std::string id;
    std::string tooltip;
    bool has_icon = false;
    bool has_fallback_icon = false;
    bool menu_on_left_click = true;
    std::optional<framework::core::MenuId> menu;
    framework::core::TrayCallbacks callbacks;
  };

  ~TestRuntime() override;
  // Forgets everything: windows, records, failures, queued work.
  void reset();
  // Forgets only what was recorded (operations, opened addresses, notifications).
  void forget_records();

  // The operations in order, e.g. "show main", "navigate main http://x/".
  std::vector<std::string> operations() const;
  // Makes every later call of `operation` (e.g. "show") fail with `text`; "operation detail"
  // (e.g. "create_menu_item devtools") fails only the calls with that detail.
  void fail(const std::string& operation, std::string text);

  // The simulated user and system.
  std::optional<Window> window(const std::string& label) const;
  // The close button: the window is destroyed and the framework told.
  void close_window(const std::string& label);
  // A window's load ends as it is requested, unless loads are held: then it is under way
  // until end_load reports it finished or failed.
  void hold_loads();
  void end_load(const std::string& label);
  // What the page would do: a top-level navigation request; returns the policy's answer.
  bool request_navigation(const std::string& label, const std::string& target);
  std::vector<std::string> opened_uris() const;
  // The programs started with `open_program`, each with its raw parameter text.
  struct StartedProgram {
    std::string program;
    std::string parameters;
  };
  std::vector<StartedProgram> started_programs() const;
  // The tray icons, oldest first, and the items (id and text) of a tray's current menu.
  std::vector<Tray> trays() const;
  std::vector<framework::core::MenuItemSettings> tray_menu(std::size_t tray = 0) const;
  // A pick in a tray's current menu; false when it shows no such item.
  bool pick_tray_menu_item(const std::string& id, std::size_t tray = 0);
  void tray_icon_event(const framework::core::TrayIconEvent& event, std::size_t tray = 0);
  // Menus and items the framework has not released yet.
  std::size_t live_menus() const;
  std::size_t live_menu_items() const;
  // The system reporting a registered combination; false when none is registered.
  bool hotkey_event(const framework::core::Hotkey& hotkey, framework::core::HotkeyState state);
  // The combinations registered now, as "control+shift+alt+I".
  std::vector<std::string> registered_hotkeys() const;
  std::optional<int> quit_code() const;
  // What the page's invoke function in window `label` would send, answered before it returns
  // (commands are synchronous). The window's own invoke token is used unless another one is
  // given.
  struct PageCall {
    std::string key;
    std::string payload = "{}";
    std::string page_uri;  // the top-level address as the web view reports it
    bool raw = false;
    std::optional<std::string> invoke_token;
    bool from_component_script = false;
  };
  struct PageAnswer {
    bool answered = false;
    bool ok = false;
    std::string json;
  };
  PageAnswer page_call(const std::string& label, PageCall call);
  // The notifications shown, as (title, body).
  std::vector<std::pair<std::string, std::string>> notifications() const;
  // What a web view would get for `uri` from a scheme the framework registered.
  std::optional<framework::core::SchemeResponse> fetch(const std::string& scheme,
                                                       std::string_view uri);

  // Runtime
  framework::Status init() override;
  int run_loop(std::function<void()> on_ready) override;
  void quit(int code) override;
  void post(std::function<void()> task) override;
  bool is_main_thread() const override;
  // Runs queued work until none is left or the loop was quit.
  void drain();
  // How often the windows were asked for; fail("windows", text) makes asking fail.
  int windows_asked() const;
  framework::Result<framework::core::Windows*> windows() override;

  // Windows

  framework::Result<framework::core::WindowId> create_webview_window(
      const framework::core::WebviewWindowSettings& settings,
      framework::core::WindowCallbacks callbacks) override;
  framework::Status show(framework::core::WindowId window) override;
  framework::Status hide(framework::core::WindowId window) override;
  framework::Status set_focus(framework::core::WindowId window) override;
  framework::Status navigate(framework::core::WindowId window, std::string_view url) override;
  framework::Status eval_script(framework::core::WindowId window, std::string_view script) override;
  framework::Status open_devtools(framework::core::WindowId window) override;
  framework::Status close_devtools(framework::core::WindowId window) override;
  framework::Result<bool> is_devtools_open(framework::core::WindowId window) override;
  framework::Status register_uri_scheme(const std::string& scheme,
                                        framework::core::SchemeHandler handler) override;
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
  struct MenuItemRecord {
    framework::core::MenuItemSettings settings;
    std::function<void()> on_activate;
  };
  using ItemPtr = std::shared_ptr<const MenuItemRecord>;
  struct HotkeyRecord {
    framework::core::Hotkey hotkey;
    std::function<void(framework::core::HotkeyState)> on_event;
  };
  std::string menu_detail(const std::vector<ItemPtr>& items) const;
  void drop_callbacks();
  const Tray* tray_at(std::size_t index) const;

  // Records the operation; returns the injected failure, if any.
  std::optional<std::string> record(const std::string& operation, const std::string& detail);
  Window* find(framework::core::WindowId id);
  framework::Status set_devtools(const char* operation, framework::core::WindowId window,
                                 bool open);
  framework::Status window_op(const char* operation, framework::core::WindowId window,
                              const std::function<void(Window&)>& effect);
  std::string label_of(framework::core::WindowId id) const;

  mutable std::recursive_mutex mutex_;
  std::vector<std::string> operations_;
  std::map<std::string, std::string> failures_;
  std::map<framework::core::WindowId, Window> windows_;
  framework::core::WindowId next_id_ = 1;
  bool hold_loads_ = false;
  std::deque<std::function<void()>> queue_;
  std::vector<std::string> opened_;
  std::vector<StartedProgram> started_;
  std::vector<std::pair<std::string, std::string>> notifications_;
  std::map<std::string, framework::core::SchemeHandler> schemes_;
  std::optional<int> quit_code_;
  int windows_asked_ = 0;
  std::uint64_t next_object_id_ = 1;
  std::map<framework::core::MenuItemId, ItemPtr> menu_items_;
  // A menu holds its items, so releasing an item does not take it out of a menu.
  std::map<framework::core::MenuId, std::vector<ItemPtr>> menus_;
  std::map<framework::core::TrayId, Tray> trays_;
  std::map<framework::core::HotkeyId, HotkeyRecord> hotkeys_;
  std::thread::id main_thread_ = std::this_thread::get_id();
};

// The process's TestRuntime, the one `default_runtime()` returns in tests.
TestRuntime& test_runtime();

}  // namespace runtime::test
