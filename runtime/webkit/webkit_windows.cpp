// The module's entry: WebKitGTK windows behind the framework's window interface.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "framework/core/windows.h"
#include "runtime/gtk/web_views_host.h"
#include "runtime/webkit/host_log.h"
#include "runtime/webkit/inspector.h"
#include "runtime/webkit/uri_scheme.h"
#include "runtime/webkit/web_context.h"
#include "runtime/webkit/web_window.h"

namespace runtime::webkit {
namespace {

using framework::make_error;
using framework::Result;
using framework::Status;
using framework::core::WindowId;

class WebkitWindows final : public framework::core::Windows {
 public:
  WebkitWindows() { prepare_default_web_context(); }

  Status register_uri_scheme(const std::string& scheme,
                             framework::core::SchemeHandler handler) override {
    runtime::webkit::register_uri_scheme(scheme, std::move(handler));
    return {};
  }

  Result<WindowId> create_webview_window(const framework::core::WebviewWindowSettings& settings,
                                         framework::core::WindowCallbacks callbacks) override {
    WindowId id = next_id_++;
    windows_.emplace(id,
                     std::make_unique<WebWindow>(id, settings, std::move(callbacks),
                                                 [this](WindowId gone) { windows_.erase(gone); }));
    return id;
  }

  Status show(WindowId window) override { return act_on(window, &WebWindow::show); }
  Status hide(WindowId window) override { return act_on(window, &WebWindow::hide); }
  Status set_focus(WindowId window) override { return act_on(window, &WebWindow::present); }
  Status navigate(WindowId window, std::string_view url) override {
    return act_on(window, [&](WebWindow& w) { w.navigate(std::string(url)); });
  }
  Status eval_script(WindowId window, std::string_view script) override {
    return act_on(window, [&](WebWindow& w) { w.eval(script); });
  }
  Status open_devtools(WindowId window) override {
    return act_on(window, [](WebWindow& w) { w.inspector().open(); });
  }
  Status close_devtools(WindowId window) override {
    return act_on(window, [](WebWindow& w) { w.inspector().close(); });
  }
  Result<bool> is_devtools_open(WindowId window) override {
    auto w = find(window);
    if (!w) return std::move(w).take_error();
    return (*w)->inspector().is_open();
  }

 private:
  Result<WebWindow*> find(WindowId window) {
    auto it = windows_.find(window);
    if (it == windows_.end()) return make_error("no window with id " + std::to_string(window));
    return it->second.get();
  }
  template <typename Action>
  Status act_on(WindowId window, Action&& action) {
    auto w = find(window);
    if (!w) return std::move(w).take_error();
    std::invoke(action, **w);
    return {};
  }

  WindowId next_id_ = 1;
  std::map<WindowId, std::unique_ptr<WebWindow>> windows_;
};

}  // namespace
}  // namespace runtime::webkit

extern "C" __attribute__((visibility("default"))) framework::core::Windows* brm_make_windows(
    const runtime::gtk::WebViewsHost& host) {
  runtime::webkit::use_host(host);
  return new runtime::webkit::WebkitWindows();
}
