// Page commands from the top-level document of a web view: the invoke function injected at
// document start, the relay in a private script world that posts its calls, and the message
// handler that takes them to the framework.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/core/windows.h"
#include "runtime/gtk/signal_connection.h"

namespace runtime::webkit {

class InvokeTransport {
 public:
  using Take = std::function<void(framework::core::IpcCall call)>;

  // Before the first load: injects the invoke function and its relay (and the components'
  // scripts, in a world of their own) and starts taking calls.
  InvokeTransport(WebKitWebView* view, const framework::core::WebviewWindowSettings& settings,
                  Take on_ipc);
  InvokeTransport(const InvokeTransport&) = delete;
  InvokeTransport& operator=(const InvokeTransport&) = delete;

 private:
  gboolean take_call(JSCValue* message, WebKitScriptMessageReply* reply, bool from_components);
  gboolean on_page_call(JSCValue* message, WebKitScriptMessageReply* reply);
  gboolean on_component_call(JSCValue* message, WebKitScriptMessageReply* reply);
  void on_load_changed(WebKitLoadEvent event);

  WebKitWebView* view_;
  Take on_ipc_;
  // The address of the top-level document the view last committed: the origin of its calls.
  std::string committed_uri_;
  std::vector<gtk::SignalConnection> signals_;  // released first
};

}  // namespace runtime::webkit
