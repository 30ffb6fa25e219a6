/*
 * Implements web view window handles and their builder. Every handle operation goes through
 * with_window, which looks the label up on the main thread each time it runs and calls one Windows
 * method with the id it finds. Runtime refusals come back with a "runtime error: " prefix. The
 * builder fills in the window settings and wraps the navigation policy and the destroy, devtools,
 * IPC and load callbacks so that they reach the core only while it lives. It then creates the
 * window and records the label's id and policy in the core under windows_mutex, and
 * request_new_window later reads that policy.
 */
#include "framework/core/webview_window.h"

#include <utility>

#include "framework/core/app_core.h"
#include "framework/core/local_content_address.h"

namespace framework::core {

namespace {
// Window requests that the runtime refuses carry this prefix to the caller.
Status runtime_status(Status status) {
  if (status) return status;
  return make_error("runtime error: " + status.error());
}
}  // namespace

template <class R>
R WebviewWindow::with_window(const std::function<R(Windows&, WindowId)>& op) const {
  // The task captures copies of the core and label, not `this`, so it stands on its own wherever
  // on_main_thread runs it.
  auto core = core_;
  std::string label = label_;
  return on_main_thread<R>(core->runtime, [core, label, op]() -> R {
    // The lookup happens when the task runs, so a window destroyed after the handle was made gives
    // "window not found" rather than a stale id.
    std::optional<WindowId> id = core->find_window(label);
    if (!id) return make_error("window not found");
    // A window exists, so the windows have been obtained: this never loads them.
    Result<Windows*> windows = core->runtime_windows();
    if (!windows) return make_error("window not found");
    return op(**windows, *id);
  });
}

Status WebviewWindow::show() const {
  return with_window<Status>([](Windows& w, WindowId id) { return runtime_status(w.show(id)); });
}
Status WebviewWindow::hide() const {
  return with_window<Status>([](Windows& w, WindowId id) { return runtime_status(w.hide(id)); });
}
Status WebviewWindow::set_focus() const {
  return with_window<Status>(
      [](Windows& w, WindowId id) { return runtime_status(w.set_focus(id)); });
}
Status WebviewWindow::navigate(const url::Url& address) const {
  std::string href = runtime_address(address);
  return with_window<Status>(
      [href](Windows& w, WindowId id) { return runtime_status(w.navigate(id, href)); });
}
Status WebviewWindow::eval(std::string script) const {
  return with_window<Status>([script = std::move(script)](Windows& w, WindowId id) {
    return runtime_status(w.eval_script(id, script));
  });
}
Status WebviewWindow::open_devtools() const {
  return with_window<Status>(
      [](Windows& w, WindowId id) { return runtime_status(w.open_devtools(id)); });
}
Status WebviewWindow::close_devtools() const {
  return with_window<Status>(
      [](Windows& w, WindowId id) { return runtime_status(w.close_devtools(id)); });
}
Result<bool> WebviewWindow::is_devtools_open() const {
  return with_window<Result<bool>>([](Windows& w, WindowId id) -> Result<bool> {
    Result<bool> open = w.is_devtools_open(id);
    // Only failures get the prefix; a successful answer is passed through unchanged.
    if (!open) return make_error("runtime error: " + open.error());
    return open;
  });
}

bool WebviewWindow::request_new_window(const url::Url& target) const {
  std::shared_ptr<const NavigationHandler> handler;
  {
    std::lock_guard<std::mutex> lock(core_->windows_mutex);
    auto it = core_->navigation_handlers.find(label_);
    // The stored entry is locked into a strong pointer; it is null when no entry exists or the
    // policy has expired. The policy is called after the lock is released, so it runs without
    // holding windows_mutex.
    if (it != core_->navigation_handlers.end()) handler = it->second.lock();
  }
  // An empty std::function counts as no policy, just like a missing one.
  if (!handler || !*handler) return false;
  // Whatever the policy answers, no second window is made.
  (void)(*handler)(target);
  return true;
}

WebviewWindowBuilder::WebviewWindowBuilder(std::shared_ptr<AppCore> core, std::string label,
                                           url::Url address)
    : core_(std::move(core)) {
  settings_.label = std::move(label);
  settings_.url = runtime_address(address);
}

WebviewWindowBuilder& WebviewWindowBuilder::title(std::string title) {
  settings_.title = std::move(title);
  return *this;
}
WebviewWindowBuilder& WebviewWindowBuilder::inner_size(double width, double height) {
  settings_.inner_size = {width, height};
  return *this;
}
WebviewWindowBuilder& WebviewWindowBuilder::min_inner_size(double width, double height) {
  settings_.min_inner_size = LogicalSize{width, height};
  return *this;
}
WebviewWindowBuilder& WebviewWindowBuilder::user_agent(std::string user_agent) {
  settings_.user_agent = std::move(user_agent);
  return *this;
}
WebviewWindowBuilder& WebviewWindowBuilder::on_navigation(NavigationHandler handler) {
  on_navigation_ = std::move(handler);
  return *this;
}

Result<WebviewWindow> WebviewWindowBuilder::build() {
  // A duplicate label is refused before any callback, script list or runtime window is made.
  if (core_->find_window(settings_.label)) {
    return make_error("a window with label `" + settings_.label + "` already exists");
  }
  WindowCallbacks callbacks;
  // The same policy object is shared by the runtime's navigation callback and the core's
  // navigation_handlers entry.
  auto policy = std::make_shared<const NavigationHandler>(on_navigation_);
  callbacks.on_navigation = [policy](std::string_view target) {
    // With no policy, every navigation goes ahead.
    if (!*policy) return true;
    // A target the URL parser rejects is left to the web view.
    Result<url::Url> parsed = url::parse(web_address(target));
    return parsed ? (*policy)(*parsed) : true;
  };
  std::weak_ptr<AppCore> weak = core_;
  std::string label = settings_.label;
  callbacks.on_destroyed = [weak, label] {
    if (auto core = weak.lock()) {
      // Ends the first-load count begun in build, so a window closed before any load finished does
      // not leave that count open.
      core->first_load.end();
      AppHandle app = AppCore::handle_of(core);
      core->window_destroyed(app, label);
    }
  };
  callbacks.on_devtools_changed = [weak, label](bool open) {
    if (auto core = weak.lock()) core->devtools_changed(label, open);
  };
  callbacks.on_ipc = [weak, label](IpcCall call) {
    if (auto core = weak.lock())
      core->handle_call(AppCore::handle_of(core), label, std::move(call));
  };
  callbacks.on_load_ended = [weak] {
    if (auto core = weak.lock()) core->first_load.end();
  };
  // Each window's settings carry the launch's invoke token, which the runtime hands to the page's
  // invoke function.
  settings_.invoke_token = core_->invoke_token;
  // Cleared first, so building twice with the same builder does not add the scripts twice;
  // components with an empty page script add nothing.
  settings_.component_scripts.clear();
  for (auto& component : core_->components) {
    if (std::string_view script = component->page_script(); !script.empty())
      settings_.component_scripts.emplace_back(script);
  }
  // This may be the first request for the windows, which loads what they need.
  Result<Windows*> windows = core_->runtime_windows();
  if (!windows) return make_error("runtime error: " + windows.error());
  // Begun just before creation and ended if creation fails, so begins and ends stay paired.
  core_->first_load.begin();
  Result<WindowId> id = (*windows)->create_webview_window(settings_, std::move(callbacks));
  if (!id) {
    core_->first_load.end();
    return make_error("runtime error: " + id.error());
  }
  {
    // Recorded under windows_mutex because request_new_window reads navigation_handlers under the
    // same lock.
    std::lock_guard<std::mutex> lock(core_->windows_mutex);
    core_->windows.emplace(settings_.label, *id);
    core_->navigation_handlers.insert_or_assign(settings_.label, policy);
  }
  return WebviewWindow(core_, settings_.label);
}

}  // namespace framework::core
