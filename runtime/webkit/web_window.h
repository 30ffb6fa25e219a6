// One toplevel GTK window holding one web view, and the concerns of that view it owns: the
// navigation policy, the invoke transport and the inspector.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/windows.h"
#include "runtime/gtk/signal_connection.h"

namespace runtime::webkit {

class Downloads;
class Inspector;
class InvokeTransport;
class NavigationPolicy;

class WebWindow {
 public:
  // Builds, loads and shows the window. `on_gone` is called once from the window's "destroy",
  // after the callbacks' on_destroyed, and may free this object.
  WebWindow(framework::core::WindowId id, const framework::core::WebviewWindowSettings& settings,
            framework::core::WindowCallbacks callbacks,
            std::function<void(framework::core::WindowId)> on_gone);
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;
  ~WebWindow();

  void show();
  void hide();
  // Shows the window and gives it the keyboard.
  void present();
  void navigate(const std::string& uri);
  // Fire and forget: the result and any exception stay in the page.
  void eval(std::string_view script);
  Inspector& inspector() { return *inspector_; }

 private:
  void on_destroy();
  void on_load_changed(WebKitLoadEvent event);

  framework::core::WindowId id_;
  GtkWindow* window_;
  WebKitWebView* view_;
  std::function<void()> on_destroyed_;
  std::function<void()> on_load_ended_;
  std::function<void(framework::core::WindowId)> on_gone_;
  std::unique_ptr<Downloads> downloads_;
  std::unique_ptr<NavigationPolicy> policy_;
  std::unique_ptr<Inspector> inspector_;
  std::unique_ptr<InvokeTransport> transport_;
  std::vector<gtk::SignalConnection> signals_;  // released first
};

}  // namespace runtime::webkit
