#include "framework/core/loaded_runtime.h"

#include <utility>

#include "framework/base/shared_library.h"

namespace framework::core {

LoadedRuntime::LoadedRuntime(const char* module)
    : module_(module), main_thread_(std::this_thread::get_id()) {}

Result<Runtime*> LoadedRuntime::started() {
  if (Runtime* runtime = ready_.load()) return runtime;
  if (Status status = init(); !status) return std::move(status).take_error();
  return loaded_.get();
}

Status LoadedRuntime::init() {
  if (!loaded_) {
    Result<MakeRuntime> make =
        base::load_entry<MakeRuntime>(module_, kMakeRuntimeSymbol, "runtime module");
    if (!make) return std::move(make).take_error();
    loaded_.reset((*make)());
  }
  if (Status status = loaded_->init(); !status) return status;
  if (!ready_.load()) {
    std::vector<std::function<void()>> pending;
    {
      std::lock_guard<std::mutex> lock(pending_mutex_);
      pending.swap(pending_);
      ready_.store(loaded_.get());
    }
    for (auto& task : pending) loaded_->post(std::move(task));
    if (quit_code_) loaded_->quit(*quit_code_);
  }
  return {};
}

int LoadedRuntime::run_loop(std::function<void()> on_ready) {
  Result<Runtime*> runtime = started();
  if (!runtime) return quit_code_.value_or(0);
  return (*runtime)->run_loop(std::move(on_ready));
}

void LoadedRuntime::quit(int code) {
  if (Runtime* runtime = ready_.load()) return runtime->quit(code);
  if (!quit_code_) quit_code_ = code;
}

void LoadedRuntime::post(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(pending_mutex_);
    if (!ready_.load()) {
      pending_.push_back(std::move(task));
      return;
    }
  }
  ready_.load()->post(std::move(task));
}

bool LoadedRuntime::is_main_thread() const {
  if (Runtime* runtime = ready_.load()) return runtime->is_main_thread();
  return std::this_thread::get_id() == main_thread_;
}

Result<Windows*> LoadedRuntime::windows() {
  Result<Runtime*> runtime = started();
  if (!runtime) return std::move(runtime).take_error();
  return (*runtime)->windows();
}

Result<MenuItemId> LoadedRuntime::create_menu_item(const MenuItemSettings& settings,
                                                   std::function<void()> on_activate) {
  Result<Runtime*> runtime = started();
  if (!runtime) return std::move(runtime).take_error();
  return (*runtime)->create_menu_item(settings, std::move(on_activate));
}

Result<MenuId> LoadedRuntime::create_menu(const std::vector<MenuItemId>& items) {
  Result<Runtime*> runtime = started();
  if (!runtime) return std::move(runtime).take_error();
  return (*runtime)->create_menu(items);
}

// What was never made needs no release: these never load the module.
void LoadedRuntime::release_menu_item(MenuItemId item) {
  if (Runtime* runtime = ready_.load()) runtime->release_menu_item(item);
}

void LoadedRuntime::release_menu(MenuId menu) {
  if (Runtime* runtime = ready_.load()) runtime->release_menu(menu);
}

Result<TrayId> LoadedRuntime::create_tray_icon(const TrayIconSettings& settings,
                                               std::optional<MenuId> menu,
                                               TrayCallbacks callbacks) {
  Result<Runtime*> runtime = started();
  if (!runtime) return std::move(runtime).take_error();
  return (*runtime)->create_tray_icon(settings, menu, std::move(callbacks));
}

Status LoadedRuntime::set_tray_menu(TrayId tray, std::optional<MenuId> menu) {
  Runtime* runtime = ready_.load();
  if (!runtime) return make_error("no tray icon with id " + std::to_string(tray));
  return runtime->set_tray_menu(tray, menu);
}

Result<HotkeyId> LoadedRuntime::register_hotkey(const Hotkey& hotkey,
                                                std::function<void(HotkeyState)> on_event) {
  Result<Runtime*> runtime = started();
  if (!runtime) return std::move(runtime).take_error();
  return (*runtime)->register_hotkey(hotkey, std::move(on_event));
}

Status LoadedRuntime::unregister_hotkey(HotkeyId hotkey) {
  Runtime* runtime = ready_.load();
  if (!runtime) return make_error("no shortcut with id " + std::to_string(hotkey));
  return runtime->unregister_hotkey(hotkey);
}

Status LoadedRuntime::open_with_default_handler(std::string_view uri) {
  Result<Runtime*> runtime = started();
  if (!runtime) return std::move(runtime).take_error();
  return (*runtime)->open_with_default_handler(uri);
}

Status LoadedRuntime::open_program(std::string_view program, std::string_view parameters) {
  Result<Runtime*> runtime = started();
  if (!runtime) return std::move(runtime).take_error();
  return (*runtime)->open_program(program, parameters);
}

Status LoadedRuntime::show_notification(const std::string& title, const std::string& body) {
  Result<Runtime*> runtime = started();
  if (!runtime) return std::move(runtime).take_error();
  return (*runtime)->show_notification(title, body);
}

}  // namespace framework::core
