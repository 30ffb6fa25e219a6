/*
 * Registers the page commands "webview_show" and "set_webview_focus". Each one finds the web view
 * window named by the request, or the caller's own, runs one WebviewWindow operation on it and
 * answers with that operation's status.
 */
#include "framework/core/webview_component.h"

#include "framework/core/app.h"
#include "framework/core/command_args.h"

namespace framework::core {
namespace {

// Each window holds one web view of the same label; "label" may name another one.
Result<WebviewWindow> target_webview(const AppHandle& app, const InvokeRequest& request) {
  auto label = optional_arg(request, "label", read_string);
  if (!label) return std::move(label).take_error();
  // With no "label" argument, the calling web view's own label is used; a "label" argument that
  // cannot be read as a string rejects the request.
  std::string name = label->value_or(request.webview_label);
  auto window = app.get_webview_window(name);
  if (!window) return make_error("webview not found");
  return *window;
}

Component::Command on_webview(Status (WebviewWindow::*op)() const) {
  return [op](const AppHandle& app, InvokeRequest& request) {
    Result<WebviewWindow> webview = target_webview(app, request);
    // A label with no open window rejects the request with "webview not found".
    if (!webview) return request.reject(webview.error());
    request.answer(((*webview).*op)());
  };
}

}  // namespace

WebviewComponent::WebviewComponent() {
  add_command("webview_show", on_webview(&WebviewWindow::show));
  add_command("set_webview_focus", on_webview(&WebviewWindow::set_focus));
}

}  // namespace framework::core
