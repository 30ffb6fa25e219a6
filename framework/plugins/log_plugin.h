// The logging component in the application's component order.
#pragma once

#include "framework/core/component.h"
#include "framework/log/log_component.h"

namespace framework {

class LogPlugin final : public Component {
 public:
  // Its page command "log" takes `level` (1 trace to 5 error), `message` and an optional
  // `location`.
  explicit LogPlugin(log::LogSettings settings);
  std::string_view name() const override { return "log"; }
  // The folders are named after the application identifier of the context.
  Status initialize(AppHandle& app) override;
  const log::LogComponent& logger() const { return logger_; }

 private:
  log::LogComponent logger_;
};

}  // namespace framework
