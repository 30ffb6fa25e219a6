// A window holding one web view, found by its label. Every operation looks the window up when
// it runs, so a handle never outlives its window's state.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/base/result.h"
#include "framework/core/windows.h"
#include "framework/url/url.h"

namespace framework::core {

class AppHandle;
struct AppCore;

// The navigation policy of a web view: true lets the navigation go ahead.
using NavigationHandler = std::function<bool(const url::Url& target)>;

class WebviewWindow {
 public:
  const std::string& label() const { return label_; }

  Status show() const;
  Status hide() const;
  Status set_focus() const;
  Status navigate(const url::Url& address) const;
  Status eval(std::string script) const;
  Status open_devtools() const;
  Status close_devtools() const;
  Result<bool> is_devtools_open() const;
  // Puts `target` to the window's navigation policy as a request for a new window, which is
  // never made; false when the window has no policy or is gone.
  bool request_new_window(const url::Url& target) const;

 private:
  friend class AppHandle;
  friend class WebviewWindowBuilder;
  WebviewWindow(std::shared_ptr<AppCore> core, std::string label)
      : core_(std::move(core)), label_(std::move(label)) {}
  template <class R>
  R with_window(const std::function<R(Windows&, WindowId)>& op) const;

  std::shared_ptr<AppCore> core_;
  std::string label_;
};

class WebviewWindowBuilder {
 public:
  WebviewWindowBuilder& title(std::string title);
  WebviewWindowBuilder& inner_size(double width, double height);
  WebviewWindowBuilder& min_inner_size(double width, double height);
  WebviewWindowBuilder& user_agent(std::string user_agent);
  WebviewWindowBuilder& on_navigation(NavigationHandler handler);
  // Main thread only (the setup hook and handlers run there).
  Result<WebviewWindow> build();

 private:
  friend class AppHandle;
  WebviewWindowBuilder(std::shared_ptr<AppCore> core, std::string label, url::Url address);

  std::shared_ptr<AppCore> core_;
  WebviewWindowSettings settings_;
  NavigationHandler on_navigation_;
};

}  // namespace framework::core
