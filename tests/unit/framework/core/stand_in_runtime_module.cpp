// A runtime module for the loader's tests: it keeps what is posted and runs it in its loop, and
// tells apart the threads it was initialised on.
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/core/loaded_runtime.h"

namespace {

using namespace framework::core;
using framework::make_error;
using framework::Result;
using framework::Status;

// Every resource request succeeds with id 1 and every action succeeds, while windows() always
// fails with a message that carries how many times init() ran on this instance.
class StandInRuntime final : public Runtime {
 public:
  // Records the calling thread as the main thread for is_main_thread(). Before init() runs, main_
  // holds the default id, which never equals a running thread's id, so is_main_thread() is false
  // everywhere.
  Status init() override {
    main_ = std::this_thread::get_id();
    ++inits_;
    return {};
  }
  // After quit(), returns the stored code at once without running tasks or on_ready. Otherwise it
  // runs the posted tasks in posting order, then on_ready, and returns the code. The size is read
  // again on every pass, so a task posted by an earlier task also runs in this pass. Tasks are
  // never removed, so a second call runs them all again.
  int run_loop(std::function<void()> on_ready) override {
    if (quit_) return code_;
    for (std::size_t i = 0; i < tasks_.size(); ++i) tasks_[i]();
    if (on_ready) on_ready();
    return code_;
  }
  // Only sets flags. A quit() made from inside a running task doesn't stop the tasks after it or
  // on_ready, but run_loop returns the new code.
  void quit(int code) override {
    quit_ = true;
    code_ = code;
  }
  void post(std::function<void()> task) override { tasks_.push_back(std::move(task)); }
  bool is_main_thread() const override { return std::this_thread::get_id() == main_; }
  Result<Windows*> windows() override {
    return make_error("stand-in initialised " + std::to_string(inits_) + " times");
  }
  Result<MenuItemId> create_menu_item(const MenuItemSettings&, std::function<void()>) override {
    return MenuItemId{1};
  }
  Result<MenuId> create_menu(const std::vector<MenuItemId>&) override { return MenuId{1}; }
  void release_menu_item(MenuItemId) override {}
  void release_menu(MenuId) override {}
  Result<TrayId> create_tray_icon(const TrayIconSettings&, std::optional<MenuId>,
                                  TrayCallbacks) override {
    return TrayId{1};
  }
  Status set_tray_menu(TrayId, std::optional<MenuId>) override { return {}; }
  Result<HotkeyId> register_hotkey(const Hotkey&, std::function<void(HotkeyState)>) override {
    return HotkeyId{1};
  }
  Status unregister_hotkey(HotkeyId) override { return {}; }
  Status open_with_default_handler(std::string_view) override { return {}; }
  Status open_program(std::string_view, std::string_view) override { return {}; }
  Status show_notification(const std::string&, const std::string&) override { return {}; }

 private:
  std::thread::id main_;
  int inits_ = 0;
  bool quit_ = false;
  int code_ = 0;
  std::vector<std::function<void()>> tasks_;
};

}  // namespace

// C linkage and default visibility keep the symbol unmangled and exported from the module. The
// caller owns the returned object.
extern "C" __attribute__((visibility("default"))) Runtime* brm_make_runtime() {
  return new StandInRuntime();
}
