// The module's entry: WebKitGTK windows behind the runtime's WebViews interface.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "runtime/gtk/web_views.h"
#include "runtime/webkit/gtk_window.h"
#include "runtime/webkit/host_log.h"
#include "runtime/webkit/inspector.h"
#include "runtime/webkit/navigation_policy.h"
#include "runtime/webkit/uri_scheme.h"
#include "runtime/webkit/web_context.h"

namespace runtime_webkit {
namespace {

using framework::make_error;
using framework::Result;
using framework::Status;
using framework::WindowId;

class WebkitViews final : public runtime_gtk::WebViews {
 public:
  WebkitViews() { prepare_default_web_context(); }

  void register_uri_scheme(const std::string& scheme, framework::SchemeHandler handler) override {
    runtime_webkit::register_uri_scheme(scheme, std::move(handler));
  }

  void create_window(WindowId id, const framework::WebviewWindowSettings& settings,
                     framework::WindowCallbacks callbacks) override {
    windows_.emplace(id, make_webview_window(id, settings, std::move(callbacks),
                                             [this](WindowId gone) { windows_.erase(gone); }));
  }

  Status show(WindowId window) override {
    return act_on(window, [](WebviewWindow& w) { gtk_widget_show(GTK_WIDGET(w.window)); });
  }
  Status hide(WindowId window) override {
    return act_on(window, [](WebviewWindow& w) { gtk_widget_hide(GTK_WIDGET(w.window)); });
  }
  Status set_focus(WindowId window) override { return act_on(window, present_window); }
  Status navigate(WindowId window, std::string_view url) override {
    return act_on(window, [&](WebviewWindow& w) { load_top_level(w, std::string(url)); });
  }
  Status eval_script(WindowId window, std::string_view script) override {
    return act_on(window, [&](WebviewWindow& w) {
      // Fire and forget: no callback, the result and any exception stay in the page.
      webkit_web_view_evaluate_javascript(w.view, script.data(), static_cast<gssize>(script.size()),
                                          nullptr, nullptr, nullptr, nullptr, nullptr);
    });
  }
  Status open_devtools(WindowId window) override { return act_on(window, open_inspector); }
  Status close_devtools(WindowId window) override { return act_on(window, close_inspector); }
  Result<bool> is_devtools_open(WindowId window) override {
    auto w = find(window);
    if (!w) return std::move(w).take_error();
    return inspector_is_open(**w);
  }

 private:
  Result<WebviewWindow*> find(WindowId window) {
    auto it = windows_.find(window);
    if (it == windows_.end()) return make_error("no window with id " + std::to_string(window));
    return it->second.get();
  }
  template <typename Action>
  Status act_on(WindowId window, Action&& action) {
    auto w = find(window);
    if (!w) return std::move(w).take_error();
    action(**w);
    return {};
  }

  std::map<WindowId, std::unique_ptr<WebviewWindow>> windows_;
};

}  // namespace
}  // namespace runtime_webkit

extern "C" __attribute__((visibility("default"))) runtime_gtk::WebViews* brm_make_web_views(
    const runtime_gtk::WebViewsHost& host) {
  runtime_webkit::use_host(host);
  return new runtime_webkit::WebkitViews();
}
