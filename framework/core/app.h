// The application: its builder, its clonable handle and the running application.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/result.h"
#include "framework/core/app_context.h"
#include "framework/core/component.h"
#include "framework/core/events.h"
#include "framework/core/invoke.h"
#include "framework/core/run_event.h"
#include "framework/core/runtime.h"
#include "framework/core/state_store.h"

namespace framework::global_shortcut {
class GlobalShortcut;
}  // namespace framework::global_shortcut
#include "framework/core/webview_window.h"

namespace framework::core {

struct AppCore;
class App;
class WeakAppHandle;

using SetupHook = std::function<Status(App&)>;
using RunCallback = std::function<void(AppHandle&, RunEvent&)>;

// A cheap, clonable reference to the application, usable from any thread. Work that touches a
// window is carried to the main thread.
class AppHandle {
 public:
  std::optional<WebviewWindow> get_webview_window(std::string_view label) const;
  WebviewWindowBuilder webview_window(std::string label, url::Url address) const;

  template <class T>
  void manage(T value) const {
    state_store().manage(std::move(value));
  }
  template <class T>
  T* try_state() const {
    return state_store().try_get<T>();
  }
  template <class T>
  T& state() const {
    return state_store().get<T>();
  }
  // The registered component of type T, or null.
  template <class T>
  T* component() const {
    for (Component* c : components())
      if (auto* found = dynamic_cast<T*>(c)) return found;
    return nullptr;
  }

  // The names of the registered components, in registration order.
  std::vector<std::string_view> component_names() const;

  EventId listen(std::string event, EventListener listener) const;
  void unlisten(EventId id) const;
  void emit(std::string_view event, std::string_view payload) const;

  // Asks for the application's exit with `code`; the run-event callback sees the request.
  void exit(int code) const;
  void run_on_main_thread(std::function<void()> task) const;
  // Blocks until the first window's first page load has finished or failed (at once when no
  // window has been made); for workers, never the main thread.
  void wait_for_first_load() const;
  // For a process that ends on its own rather than through the loop: every component that has
  // been initialised hears the exit event, as at a normal exit.
  void cleanup_before_exit() const;

  const AppContext& context() const;
  Runtime& runtime() const;
  // For what the application itself keeps (its listeners, its components' threads), which
  // must not keep it alive in turn.
  WeakAppHandle weak() const;

 protected:
  explicit AppHandle(std::shared_ptr<AppCore> core) : core_(std::move(core)) {}
  std::shared_ptr<AppCore> core_;

 private:
  friend class AppBuilder;
  friend class WebviewWindow;
  friend class WebviewWindowBuilder;
  friend class MenuItem;
  friend class TrayIconBuilder;
  friend class global_shortcut::GlobalShortcut;
  friend struct AppCore;
  friend class WeakAppHandle;
  StateStore& state_store() const;
  std::vector<Component*> components() const;
};

class WeakAppHandle {
 public:
  // The handle, or nothing once the application is gone.
  std::optional<AppHandle> lock() const;

 private:
  friend class AppHandle;
  explicit WeakAppHandle(std::weak_ptr<AppCore> core) : core_(std::move(core)) {}
  std::weak_ptr<AppCore> core_;
};

class App : public AppHandle {
 public:
  AppHandle handle() const { return *this; }
  // Enters the event loop; the process ends when the loop ends.
  [[noreturn]] void run(RunCallback callback);
  // The same, but returns the loop's exit code instead of ending the process (tests).
  int run_loop(RunCallback callback);

 private:
  friend class AppBuilder;
  using AppHandle::AppHandle;
};

class AppBuilder {
 public:
  explicit AppBuilder(Runtime& runtime = default_runtime());

  AppBuilder& component(std::unique_ptr<Component> component);
  template <class T>
  AppBuilder& manage(T value) {
    handle_.manage(std::move(value));
    return *this;
  }
  AppBuilder& invoke_handler(InvokeHandler handler);
  AppBuilder& setup(SetupHook hook);

  // Starts the runtime and initialises the components in order.
  Result<App> build(AppContext context);

 private:
  AppHandle handle_;
};

}  // namespace framework::core
