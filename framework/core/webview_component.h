// The core's "webview" area as a component: showing and focusing the calling web view.
#pragma once

#include "framework/core/component.h"

namespace framework::core {

class WebviewComponent final : public Component {
 public:
  WebviewComponent();
  std::string_view name() const override { return "webview"; }
  bool starts_before_runtime() const override { return true; }
};

}  // namespace framework::core
