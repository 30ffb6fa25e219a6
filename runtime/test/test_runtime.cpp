/*
 * Implements the test runtime's recording and window operations, and makes it the process's
 * default runtime. Each operation takes the recursive mutex and passes through record, which
 * appends to operations_ and returns any failure set with fail, before it changes the in-memory
 * state. Callbacks the framework handed over are copied out under the lock and called after it is
 * released, so they may call back in. run_loop runs on_ready and then drain, which runs posted
 * tasks on the calling thread until the queue empties or quit sets a code.
 */
#include "runtime/test/test_runtime.h"

#include <utility>

namespace framework::core {
// Linking this file makes every default_runtime() call return the one TestRuntime.
Runtime& default_runtime() {
  return runtime::test::test_runtime();
}
}  // namespace framework::core

namespace runtime::test {

// A function-local static, built on first use and destroyed at exit.
TestRuntime& test_runtime() {
  static TestRuntime runtime;
  return runtime;
}

TestRuntime::~TestRuntime() {
  drop_callbacks();
}

void TestRuntime::drop_callbacks() {
  // Callbacks may hold an application's last handle, and its teardown releases menus here, so
  // they go first, while everything it reaches still stands.
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Moved out first so the members are already empty while the callbacks are destroyed; the
  // recursive mutex lets a destructor that calls back into the runtime take the lock again.
  auto windows = std::move(windows_);
  auto hotkeys = std::move(hotkeys_);
  auto trays = std::move(trays_);
  auto queue = std::move(queue_);
  auto schemes = std::move(schemes_);
  windows.clear();
  hotkeys.clear();
  trays.clear();
  queue.clear();
  schemes.clear();
}

// Callbacks are dropped before the records, and the main thread becomes the thread calling reset.
void TestRuntime::reset() {
  drop_callbacks();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  operations_.clear();
  failures_.clear();
  opened_.clear();
  started_.clear();
  notifications_.clear();
  schemes_.clear();
  quit_code_.reset();
  hold_loads_ = false;
  windows_asked_ = 0;
  menu_items_.clear();
  menus_.clear();
  main_thread_ = std::this_thread::get_id();
}

// Injected failures, windows, started programs and registrations stay.
void TestRuntime::forget_records() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  operations_.clear();
  opened_.clear();
  notifications_.clear();
}

std::vector<std::string> TestRuntime::operations() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return operations_;
}

// A later fail for the same key replaces the text.
void TestRuntime::fail(const std::string& operation, std::string text) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  failures_[operation] = std::move(text);
}

// An exact "operation detail" failure is looked up before one for the whole operation; e.g. after
// fail("show", "x"), show on window main records "show main", finds no entry for it, then returns
// "x" from "show". An empty detail records the bare operation.
std::optional<std::string> TestRuntime::record(const std::string& operation,
                                               const std::string& detail) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const std::string full = detail.empty() ? operation : operation + " " + detail;
  operations_.push_back(full);
  auto it = failures_.find(full);
  if (it == failures_.end()) it = failures_.find(operation);
  if (it == failures_.end()) return std::nullopt;
  return it->second;
}

TestRuntime::Window* TestRuntime::find(framework::core::WindowId id) {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : &it->second;
}

// An unknown id is named "#" and its number, e.g. "#7", so the recorded operation still shows
// which id was used.
std::string TestRuntime::label_of(framework::core::WindowId id) const {
  auto it = windows_.find(id);
  return it == windows_.end() ? std::string("#").append(std::to_string(id))
                              : it->second.settings.label;
}

// A copy of the first window with the label, in id order.
std::optional<TestRuntime::Window> TestRuntime::window(const std::string& label) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (auto& [id, w] : windows_)
    if (w.settings.label == label) return w;
  return std::nullopt;
}

// Only the first window with the label is removed; on_destroyed runs after the lock is released.
void TestRuntime::close_window(const std::string& label) {
  std::function<void()> destroyed;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (auto it = windows_.begin(); it != windows_.end(); ++it) {
      if (it->second.settings.label != label) continue;
      destroyed = it->second.callbacks.on_destroyed;
      windows_.erase(it);
      break;
    }
  }
  if (destroyed) destroyed();
}

void TestRuntime::hold_loads() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  hold_loads_ = true;
}

// Runs the on_load_ended of the last window with the label, after the lock is released.
void TestRuntime::end_load(const std::string& label) {
  std::function<void()> ended;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (auto& [id, w] : windows_)
      if (w.settings.label == label) ended = w.callbacks.on_load_ended;
  }
  if (ended) ended();
}

bool TestRuntime::request_navigation(const std::string& label, const std::string& target) {
  std::function<bool(std::string_view)> policy;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (auto& [id, w] : windows_)
      if (w.settings.label == label) policy = w.callbacks.on_navigation;
  }
  // With no policy every target is allowed; an allowed target becomes the current_url of each
  // window with that label.
  bool allowed = !policy || policy(target);
  if (allowed) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (auto& [id, w] : windows_)
      if (w.settings.label == label) w.current_url = target;
  }
  return allowed;
}

std::vector<std::string> TestRuntime::opened_uris() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return opened_;
}

std::optional<int> TestRuntime::quit_code() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return quit_code_;
}

framework::Status TestRuntime::init() {
  if (auto failure = record("init", "")) return framework::make_error(*failure);
  return {};
}

// An injected run_loop failure is recorded but does not stop the loop.
int TestRuntime::run_loop(std::function<void()> on_ready) {
  record("run_loop", "");
  on_ready();
  drain();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // A loop that ran out of work without being quit reports -1, so tests can go on driving it.
  return quit_code_.value_or(-1);
}

void TestRuntime::drain() {
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      // A quit leaves remaining tasks queued; each task runs outside the lock, so it may post
      // more, which this loop then runs.
      if (quit_code_ || queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
  }
}

void TestRuntime::quit(int code) {
  record("quit", std::to_string(code));
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The first code wins; every call is still recorded.
  if (!quit_code_) quit_code_ = code;
}

// Tasks only queue here; they run in run_loop or drain, never at once.
void TestRuntime::post(std::function<void()> task) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  queue_.push_back(std::move(task));
}

// True only on the thread that built the runtime or last called reset.
bool TestRuntime::is_main_thread() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return std::this_thread::get_id() == main_thread_;
}

int TestRuntime::windows_asked() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return windows_asked_;
}

framework::Result<framework::core::Windows*> TestRuntime::windows() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Each call counts, even one made to fail.
  ++windows_asked_;
  // Not recorded: the operations stay the calls a real runtime makes visible.
  if (auto it = failures_.find("windows"); it != failures_.end())
    return framework::make_error(it->second);
  // The runtime is its own Windows implementation.
  return static_cast<framework::core::Windows*>(this);
}

framework::Result<framework::core::WindowId> TestRuntime::create_webview_window(
    const framework::core::WebviewWindowSettings& settings,
    framework::core::WindowCallbacks callbacks) {
  std::function<void()> ended;
  framework::core::WindowId id;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // A failed creation stores nothing and takes no id.
    if (auto failure = record("create_webview_window", settings.label + " " + settings.url))
      return framework::make_error(*failure);
    id = next_id_++;
    // Unless loads are held, the load ends at once, after the window is stored and the lock
    // released.
    if (!hold_loads_) ended = callbacks.on_load_ended;
    // New windows start visible, with devtools closed and the settings' url as the current
    // address.
    windows_[id] = Window{settings, std::move(callbacks), true, false, settings.url, {}};
  }
  if (ended) ended();
  return id;
}

// Shared by show, hide, set_focus and eval_script: records the operation with the window's label,
// then applies effect to the stored window under the lock.
framework::Status TestRuntime::window_op(const char* operation, framework::core::WindowId window,
                                         const std::function<void(Window&)>& effect) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The injected failure is checked before the window is looked up, so it wins over "no such
  // window".
  if (auto failure = record(operation, label_of(window))) return framework::make_error(*failure);
  Window* w = find(window);
  if (!w) return framework::make_error("no such window");
  effect(*w);
  return {};
}

framework::Status TestRuntime::show(framework::core::WindowId window) {
  return window_op("show", window, [](Window& w) { w.visible = true; });
}
framework::Status TestRuntime::hide(framework::core::WindowId window) {
  return window_op("hide", window, [](Window& w) { w.visible = false; });
}
framework::Status TestRuntime::set_focus(framework::core::WindowId window) {
  return window_op("set_focus", window, [](Window&) {});
}
framework::Status TestRuntime::eval_script(framework::core::WindowId window,
                                           std::string_view script) {
  return window_op("eval_script", window, [&](Window& w) { w.evaluated.emplace_back(script); });
}

framework::Status TestRuntime::navigate(framework::core::WindowId window, std::string_view url) {
  std::function<bool(std::string_view)> policy;
  std::string label;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (auto failure = record("navigate", label_of(window) + " " + std::string(url)))
      return framework::make_error(*failure);
    Window* w = find(window);
    if (!w) return framework::make_error("no such window");
    label = w->settings.label;
  }
  // Like a real web view, every navigation passes the policy before it starts.
  request_navigation(label, std::string(url));
  // Succeeds even when the policy refuses; the refusal shows only in an unchanged current_url.
  return {};
}

framework::Status TestRuntime::set_devtools(const char* operation, framework::core::WindowId window,
                                            bool open) {
  std::function<void(bool)> changed;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (auto failure = record(operation, label_of(window))) return framework::make_error(*failure);
    Window* w = find(window);
    if (!w) return framework::make_error("no such window");
    // The callback fires only when the state changes, so opening devtools that are already open
    // calls nothing.
    if (w->devtools_open != open) changed = w->callbacks.on_devtools_changed;
    w->devtools_open = open;
  }
  // Told outside the lock, as a real inspector's signal would arrive.
  if (changed) changed(open);
  return {};
}

framework::Status TestRuntime::open_devtools(framework::core::WindowId window) {
  return set_devtools("open_devtools", window, true);
}
framework::Status TestRuntime::close_devtools(framework::core::WindowId window) {
  return set_devtools("close_devtools", window, false);
}

framework::Result<bool> TestRuntime::is_devtools_open(framework::core::WindowId window) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (auto failure = record("is_devtools_open", label_of(window)))
    return framework::make_error(*failure);
  Window* w = find(window);
  if (!w) return framework::make_error("no such window");
  return w->devtools_open;
}

framework::Status TestRuntime::register_uri_scheme(const std::string& scheme,
                                                   framework::core::SchemeHandler handler) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (auto failure = record("register_uri_scheme", scheme)) return framework::make_error(*failure);
  schemes_[scheme] = std::move(handler);
  return {};
}

// Not recorded; an unregistered scheme gives nullopt, and the handler runs outside the lock.
std::optional<framework::core::SchemeResponse> TestRuntime::fetch(const std::string& scheme,
                                                                  std::string_view uri) {
  framework::core::SchemeHandler handler;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = schemes_.find(scheme);
    if (it == schemes_.end()) return std::nullopt;
    handler = it->second;
  }
  return handler(uri);
}

framework::Status TestRuntime::open_with_default_handler(std::string_view uri) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (auto failure = record("open_with_default_handler", std::string(uri)))
    return framework::make_error(*failure);
  opened_.emplace_back(uri);
  return {};
}

framework::Status TestRuntime::open_program(std::string_view program, std::string_view parameters) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (auto failure = record("open_program", std::string(program) + " " + std::string(parameters)))
    return framework::make_error(*failure);
  // Keeps program and parameters apart, though the record joins them with a space.
  started_.push_back({std::string(program), std::string(parameters)});
  return {};
}

std::vector<TestRuntime::StartedProgram> TestRuntime::started_programs() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return started_;
}

}  // namespace runtime::test

namespace runtime::test {

// Uses the callbacks and token of the last window with the label; with no such window, or no
// on_ipc, the answer stays unanswered.
TestRuntime::PageAnswer TestRuntime::page_call(const std::string& label, PageCall call) {
  std::function<void(framework::core::IpcCall)> on_ipc;
  std::string token;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (auto& [id, w] : windows_) {
      if (w.settings.label != label) continue;
      on_ipc = w.callbacks.on_ipc;
      token = w.settings.invoke_token;
    }
  }
  PageAnswer answer;
  if (!on_ipc) return answer;
  framework::core::IpcCall ipc;
  ipc.invoke_token = call.invoke_token.value_or(token);
  ipc.key = std::move(call.key);
  ipc.payload = std::move(call.payload);
  ipc.raw = call.raw;
  ipc.page_uri = std::move(call.page_uri);
  ipc.from_component_script = call.from_component_script;
  // respond holds answer by reference, so only an answer given before on_ipc returns is seen.
  ipc.respond = [&answer](bool ok, std::string json) {
    answer.answered = true;
    answer.ok = ok;
    answer.json = std::move(json);
  };
  on_ipc(std::move(ipc));
  return answer;
}

std::vector<std::pair<std::string, std::string>> TestRuntime::notifications() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return notifications_;
}

framework::Status TestRuntime::show_notification(const std::string& title,
                                                 const std::string& body) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Only the title goes into the record; the body is kept in notifications_.
  if (auto failure = record("show_notification", title)) return framework::make_error(*failure);
  notifications_.emplace_back(title, body);
  return {};
}

}  // namespace runtime::test
