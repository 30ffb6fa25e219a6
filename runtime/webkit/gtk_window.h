// One toplevel GTK window holding one web view, and the callbacks it reports to.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/runtime.h"

namespace runtime_webkit {

struct WebviewWindow {
  framework::WindowId id = 0;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  framework::WindowCallbacks callbacks;
  // Called once from the window's "destroy", after on_destroyed; the owner frees this object.
  std::function<void(framework::WindowId)> on_gone;
  // Last inspector state reported through on_devtools_changed.
  bool devtools_reported = false;
  // Navigation policy bookkeeping (navigation_policy.cpp): the origins the top-frame filter
  // lets through, whether its rules are in place yet and the load waiting for them, the
  // target of the latest redirect, and the top-level address the policy last allowed, so one
  // navigation is never put to it twice.
  std::vector<std::string> allowed_origins;
  bool filter_ready = false;
  GCancellable* filter_cancel = nullptr;
  std::string pending_uri;
  std::string redirect_target;
  std::string allowed_top_uri;
  // The address of the top-level document the view last committed: the origin of its calls.
  std::string committed_uri;
};

// Builds, loads and shows the window. The returned object is owned by the caller until on_gone.
std::unique_ptr<WebviewWindow> make_webview_window(
    framework::WindowId id, const framework::WebviewWindowSettings& settings,
    framework::WindowCallbacks callbacks, std::function<void(framework::WindowId)> on_gone);

void present_window(WebviewWindow& w);

}  // namespace runtime_webkit
