#include "runtime/gtk/gtk_runtime.h"

#include <gtk/gtk.h>

#include <exception>
#include <string>
#include <utility>

#include "framework/base/fatal.h"
#include "framework/launch/program_start.h"
#include "runtime/gtk/default_handler.h"
#include "runtime/gtk/desktop_notification.h"
#include "runtime/gtk/web_views_module.h"

namespace runtime::gtk {
namespace {

using framework::make_error;
using framework::Result;
using framework::Status;

gboolean run_posted_task(gpointer data) {
  // An exception must not unwind through the main loop's C frames.
  try {
    (*static_cast<std::function<void()>*>(data))();
  } catch (const std::exception& e) {
    framework::base::fatal_error(std::string("a task on the main thread failed: ") + e.what());
  } catch (...) {
    framework::base::fatal_error("a task on the main thread failed");
  }
  return G_SOURCE_REMOVE;
}

void delete_posted_task(gpointer data) {
  delete static_cast<std::function<void()>*>(data);
}

}  // namespace

GtkRuntime::GtkRuntime() : main_thread_(std::this_thread::get_id()) {}

Status GtkRuntime::init() {
  if (initialised_) return {};
  main_thread_ = std::this_thread::get_id();
  if (!gtk_init_check(nullptr, nullptr)) {
    return make_error("failed to initialise GTK: cannot open display");
  }
  // The web engine waits for the first window: a launch that only hands over and ends never
  // loads it.
  initialised_ = true;
  return {};
}

int GtkRuntime::run_loop(std::function<void()> on_ready) {
  if (quit_requested_) return exit_code_;
  // on_ready runs from inside the loop, so quit() called from it ends this very loop.
  post([on_ready = std::move(on_ready)] {
    if (on_ready) on_ready();
  });
  loop_running_ = true;
  gtk_main();
  loop_running_ = false;
  return exit_code_;
}

void GtkRuntime::quit(int code) {
  if (!is_main_thread()) {
    post([this, code] { quit(code); });
    return;
  }
  if (quit_requested_) return;
  quit_requested_ = true;
  exit_code_ = code;
  if (loop_running_) gtk_main_quit();
}

void GtkRuntime::post(std::function<void()> task) {
  // An idle source on the default context: thread-safe, wakes the loop, and never runs the
  // task re-entrantly inside the caller, even when the caller is the main thread.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_posted_task, new std::function<void()>(std::move(task)),
                  delete_posted_task);
}

bool GtkRuntime::is_main_thread() const {
  return std::this_thread::get_id() == main_thread_;
}

Result<framework::core::Windows*> GtkRuntime::windows() {
  if (!initialised_) return make_error("the runtime is not initialised");
  if (windows_) return windows_.get();
  Result<std::unique_ptr<framework::core::Windows>> loaded = load_web_views();
  if (!loaded) return std::move(loaded).take_error();
  windows_ = std::move(loaded).value();
  return windows_.get();
}

Status GtkRuntime::open_with_default_handler(std::string_view uri) {
  return launch_default_handler(uri);
}

Status GtkRuntime::open_program(std::string_view program, std::string_view parameters) {
  return framework::launch::start_program(program, parameters);
}

Status GtkRuntime::show_notification(const std::string& title, const std::string& body) {
  return show_desktop_notification(title, body);
}

Result<framework::core::MenuItemId> GtkRuntime::create_menu_item(
    const framework::core::MenuItemSettings& settings, std::function<void()> on_activate) {
  if (!initialised_) return make_error("the runtime is not initialised");
  return menus_.create_item(settings, std::move(on_activate));
}

Result<framework::core::MenuId> GtkRuntime::create_menu(
    const std::vector<framework::core::MenuItemId>& items) {
  if (!initialised_) return make_error("the runtime is not initialised");
  return menus_.create_menu(items);
}

void GtkRuntime::release_menu_item(framework::core::MenuItemId item) {
  menus_.release_item(item);
}

void GtkRuntime::release_menu(framework::core::MenuId menu) {
  menus_.release_menu(menu);
}

Result<framework::core::TrayId> GtkRuntime::create_tray_icon(
    const framework::core::TrayIconSettings& settings, std::optional<framework::core::MenuId> menu,
    framework::core::TrayCallbacks callbacks) {
  if (!initialised_) return make_error("the runtime is not initialised");
  std::shared_ptr<Menus::Menu> shown;
  if (menu && !(shown = menus_.hold(*menu))) return make_error("no such menu");
  framework::core::TrayId id = next_id_++;
  trays_.emplace(id, std::make_unique<TrayHost>(settings, std::move(shown), std::move(callbacks)));
  return id;
}

Status GtkRuntime::set_tray_menu(framework::core::TrayId tray,
                                 std::optional<framework::core::MenuId> menu) {
  auto it = trays_.find(tray);
  if (it == trays_.end()) return make_error("no tray icon with id " + std::to_string(tray));
  std::shared_ptr<Menus::Menu> shown;
  if (menu && !(shown = menus_.hold(*menu))) return make_error("no such menu");
  it->second->set_menu(std::move(shown));
  return {};
}

Result<framework::core::HotkeyId> GtkRuntime::register_hotkey(
    const framework::core::Hotkey& hotkey,
    std::function<void(framework::core::HotkeyState)> on_event) {
  if (!initialised_) return make_error("the runtime is not initialised");
  if (!X11Hotkeys::available()) return portal_shortcuts_.add(hotkey, std::move(on_event));
  return hotkeys_.add(hotkey, std::move(on_event));
}

Status GtkRuntime::unregister_hotkey(framework::core::HotkeyId hotkey) {
  if (!X11Hotkeys::available()) return portal_shortcuts_.remove(hotkey);
  return hotkeys_.remove(hotkey);
}

}  // namespace runtime::gtk

// The module's entry (see framework/core/loaded_runtime.h).
extern "C" __attribute__((visibility("default"))) framework::core::Runtime* brm_make_runtime() {
  return new runtime::gtk::GtkRuntime();
}
