/*
 * Implements the application's shared core, its handles and its builder. AppBuilder fills one
 * AppCore, and build() puts the core's own components first, queues the local-content scheme,
 * starts the runtime and initialises the components in order; App, AppHandle and WeakAppHandle all
 * reach that one core through a shared or weak pointer. Run events pass through deliver, to the
 * callback and then to each component. Destroying the last window raises an exit request, which
 * the callback may prevent before the exit event and the runtime's quit. on_main_thread posts work
 * to the runtime's loop and blocks on its future.
 */
#include "framework/core/app.h"

#include <future>
#include <utility>

#include "framework/base/fatal.h"
#include "framework/core/app_component.h"
#include "framework/core/app_core.h"
#include "framework/core/event_component.h"
#include "framework/core/local_content_address.h"
#include "framework/core/webview_component.h"
#include "framework/log/log.h"

namespace framework::core {

Result<Windows*> AppCore::runtime_windows() {
  // Once cached, the windows are handed back without asking the runtime or registering schemes
  // again.
  if (windows_) return windows_;
  Result<Windows*> obtained = runtime.windows();
  if (!obtained) return obtained;
  // A scheme the windows refuse stays here, for the next window to try again.
  while (!schemes.empty()) {
    Status served = (*obtained)->register_uri_scheme(schemes.front().first, schemes.front().second);
    if (!served) return std::move(served).take_error();
    // A scheme is erased only after it is served, and windows_ is set only once all are, so a
    // failure leaves windows_ null and the next call asks the runtime again.
    schemes.erase(schemes.begin());
  }
  windows_ = *obtained;
  return windows_;
}

std::optional<WindowId> AppCore::find_window(std::string_view label) {
  // The lock is needed because handles on other threads look labels up while the main thread
  // erases them.
  std::lock_guard<std::mutex> lock(windows_mutex);
  auto it = windows.find(label);
  if (it == windows.end()) return std::nullopt;
  return it->second;
}

void AppCore::deliver(AppHandle& app, RunEvent& event) {
  // Components hear the event in registration order, so after build the core's three come before
  // the application's.
  if (run_callback) run_callback(app, event);
  for (auto& c : components) c->on_run_event(app, event);
}

void AppCore::request_exit(AppHandle& app, std::optional<int> code) {
  RunEvent request = RunEvent::exit_requested(code);
  deliver(app, request);
  // A prevented request delivers no exit event and leaves the loop running.
  if (request.exit_prevented()) return;
  RunEvent exit = RunEvent::exit();
  deliver(app, exit);
  // Without a code the loop quits with 0.
  runtime.quit(code.value_or(0));
}

void AppCore::devtools_changed(const std::string& label, bool open) {
  log::debug("framework::window",
             "inspector of window `" + label + (open ? "` opened" : "` closed"));
}

void AppCore::window_destroyed(AppHandle& app, const std::string& label) {
  bool last;
  {
    // The label is forgotten before anyone hears of the destruction.
    std::lock_guard<std::mutex> lock(windows_mutex);
    windows.erase(label);
    navigation_handlers.erase(label);
    last = windows.empty();
  }
  RunEvent destroyed = RunEvent::window_destroyed(label);
  deliver(app, destroyed);
  // The last window's destruction asks for exit with no code, so the callback may still prevent
  // it.
  if (last) request_exit(app, std::nullopt);
}

template <class R>
R on_main_thread(Runtime& runtime, std::function<R()> op) {
  // On the main thread op runs directly: posting and waiting would block the very loop that must
  // run it.
  if (runtime.is_main_thread()) return op();
  // A packaged_task cannot be copied, so the posted closure carries a shared pointer to it.
  auto task = std::make_shared<std::packaged_task<R()>>(std::move(op));
  std::future<R> result = task->get_future();
  runtime.post([task] { (*task)(); });
  // Blocks the caller until the loop runs the task; an exception from op reaches the caller
  // through get.
  return result.get();
}
// The template is defined only here, so these three result types are the ones other files can use.
template Status on_main_thread<Status>(Runtime&, std::function<Status()>);
template Result<bool> on_main_thread<Result<bool>>(Runtime&, std::function<Result<bool>()>);
template Result<std::uint64_t> on_main_thread<Result<std::uint64_t>>(
    Runtime&, std::function<Result<std::uint64_t>()>);

// --- AppHandle

std::optional<WebviewWindow> AppHandle::get_webview_window(std::string_view label) const {
  // Only the label's presence is checked; the window object keeps the core and the label.
  if (!core_->find_window(label)) return std::nullopt;
  return WebviewWindow(core_, std::string(label));
}

WebviewWindowBuilder AppHandle::webview_window(std::string label, url::Url address) const {
  return WebviewWindowBuilder(core_, std::move(label), std::move(address));
}

EventId AppHandle::listen(std::string event, EventListener listener) const {
  return core_->events.listen(std::move(event), std::move(listener));
}

void AppHandle::unlisten(EventId id) const {
  core_->events.unlisten(id);
}

void AppHandle::emit(std::string_view event, std::string_view payload) const {
  core_->events.emit(event, payload);
}

void AppHandle::exit(int code) const {
  // The closure holds its own copy of the core, so the core lives until the posted task runs.
  auto core = core_;
  core_->runtime.post([core, code] {
    // request_exit must run on the main thread, so exit posts it there from whatever thread calls.
    AppHandle app = AppCore::handle_of(core);
    core->request_exit(app, code);
  });
}

void AppHandle::run_on_main_thread(std::function<void()> task) const {
  core_->runtime.post(std::move(task));
}

void AppHandle::cleanup_before_exit() const {
  AppHandle app = *this;
  RunEvent exit = RunEvent::exit();
  // initialised_components counts from the front, so after a build that failed partway only the
  // components that initialised hear the exit.
  for (std::size_t i = 0; i < core_->initialised_components; ++i) {
    core_->components[i]->on_run_event(app, exit);
  }
}

WeakAppHandle AppHandle::weak() const {
  return WeakAppHandle(core_);
}

std::optional<AppHandle> WeakAppHandle::lock() const {
  std::shared_ptr<AppCore> core = core_.lock();
  if (!core) return std::nullopt;
  return AppHandle(std::move(core));
}

const AppContext& AppHandle::context() const {
  return core_->context;
}
Runtime& AppHandle::runtime() const {
  return core_->runtime;
}
StateStore& AppHandle::state_store() const {
  return core_->state;
}

std::vector<std::string_view> AppHandle::component_names() const {
  std::vector<std::string_view> names;
  for (const Component* c : components()) names.push_back(c->name());
  return names;
}

std::vector<Component*> AppHandle::components() const {
  std::vector<Component*> out;
  out.reserve(core_->components.size());
  for (auto& c : core_->components) out.push_back(c.get());
  return out;
}

// --- App

int App::run_loop(RunCallback callback) {
  // Stored before the loop starts, so deliver sees it from the first event.
  core_->run_callback = std::move(callback);
  auto core = core_;
  return core_->runtime.run_loop([core] {
    App app(core);
    if (core->setup) {
      // The hook is moved out of the core before it runs, so this call alone holds it.
      SetupHook hook = std::move(core->setup);
      Status status = hook(app);
      // fatal_error ends the process, so a failed setup never reaches the ready event.
      if (!status) {
        base::fatal_error("Failed to setup app: error encountered during setup hook: " +
                          status.error());
      }
    }
    RunEvent ready = RunEvent::ready();
    core->deliver(app, ready);
  });
}

void App::run(RunCallback callback) {
  base::end_process(run_loop(std::move(callback)));
}

// --- AppBuilder

AppBuilder::AppBuilder(Runtime& runtime) : handle_(std::make_shared<AppCore>(runtime)) {}

AppBuilder& AppBuilder::component(std::unique_ptr<Component> component) {
  // Appended in call order; build later puts the core's components ahead of these.
  handle_.core_->components.push_back(std::move(component));
  return *this;
}

AppBuilder& AppBuilder::invoke_handler(InvokeHandler handler) {
  handle_.core_->invoke_handler = std::move(handler);
  return *this;
}

AppBuilder& AppBuilder::setup(SetupHook hook) {
  handle_.core_->setup = std::move(hook);
  return *this;
}

Result<App> AppBuilder::build(AppContext context) {
  AppCore& core = *handle_.core_;
  core.context = std::move(context);
  // The core's own areas answer page commands as components of their own, ahead of the
  // application's.
  std::vector<std::unique_ptr<Component>> core_components;
  core_components.push_back(std::make_unique<AppComponent>());
  core_components.push_back(std::make_unique<EventComponent>());
  core_components.push_back(std::make_unique<WebviewComponent>());
  core.components.insert(core.components.begin(), std::make_move_iterator(core_components.begin()),
                         std::make_move_iterator(core_components.end()));
  if (core.context.assets) {
    // The handler is stored in the core's own scheme list, so a shared pointer here would keep the
    // core alive through itself.
    std::weak_ptr<AppCore> weak = handle_.core_;
    // Served from the first window on: a launch that makes none never loads the web views.
    core.schemes.emplace_back(std::string(kLocalContentScheme), [weak](std::string_view uri) {
      auto core = weak.lock();
      // Once the core is gone every request is answered 404 with empty fields.
      return core ? serve_local_content(core->context, uri) : SchemeResponse{404, {}, {}, {}};
    });
  }
  // The runtime starts just before the first component that needs it, and at the latest here.
  bool runtime_started = false;
  // Starts the runtime once. With A, which starts before the runtime, then B, which does not: A
  // initialises, the runtime starts, then B.
  auto start_runtime = [&]() -> Status {
    if (runtime_started) return {};
    runtime_started = true;
    return core.runtime.init();
  };
  for (auto& component : core.components) {
    if (!component->starts_before_runtime()) {
      // A runtime that fails to start stops the build before this component initialises.
      if (Status started = start_runtime(); !started) return std::move(started).take_error();
    }
    Status status = component->initialize(handle_);
    if (!status) {
      return make_error("failed to initialise component `" + std::string(component->name()) +
                        "`: " + status.error());
    }
    // Counted only after success; cleanup_before_exit relies on this count.
    ++core.initialised_components;
  }
  // Reached with the runtime unstarted when no component needed it, or when there are none.
  if (Status started = start_runtime(); !started) return std::move(started).take_error();
  return App(handle_.core_);
}

}  // namespace framework::core
