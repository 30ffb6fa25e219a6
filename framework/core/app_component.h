// The core's "app" area as a component: the application's identity for its pages.
#pragma once

#include <string_view>

#include "framework/core/component.h"

namespace framework::core {

// The framework's own version, which "toolkit_version" answers.
inline constexpr std::string_view kFrameworkVersion = "0.1.0";
// The package kind this build is made as.
inline constexpr std::string_view kBundleType = "msi";

class AppComponent final : public Component {
 public:
  AppComponent();
  std::string_view name() const override { return "app"; }
  bool starts_before_runtime() const override { return true; }
};

}  // namespace framework::core
