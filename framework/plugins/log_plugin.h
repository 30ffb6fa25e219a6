// The logging component in the application's component order.
#pragma once

#include "framework/core/component.h"
#include "framework/log/log_component.h"

namespace framework {

class LogPlugin final : public Component {
 public:
  explicit LogPlugin(log::LogSettings settings) : logger_(std::move(settings)) {}
  std::string_view name() const override { return "log"; }
  // The folders are named after the application identifier of the context.
  Status initialize(AppHandle& app) override;
  const log::LogComponent& logger() const { return logger_; }

 private:
  log::LogComponent logger_;
};

}  // namespace framework
