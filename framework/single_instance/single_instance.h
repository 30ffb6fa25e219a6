// The single-instance component: the first launch holds the instance lock and serves the
// hand-over socket; a later launch hands its working directory and arguments over and ends.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/component.h"
#include "framework/single_instance/handover_client.h"
#include "framework/single_instance/handover_listener.h"

namespace framework::single_instance {

class SingleInstance final : public core::Component {
 public:
  // Runs on the main thread for each later launch.
  using Callback = std::function<void(core::AppHandle& app, std::vector<std::string> args,
                                      std::string working_directory)>;

  explicit SingleInstance(Callback callback);
  // With this launch's arguments given instead of the process's own (tests).
  SingleInstance(Callback callback, std::vector<std::string> args);
  ~SingleInstance() override;

  std::string_view name() const override { return "single-instance"; }
  bool starts_before_runtime() const override { return true; }
  // A later launch ends here with status 0 once the running instance has acknowledged; one
  // that closes unanswered leaves this launch to take the lock and run as the instance.
  Status initialize(core::AppHandle& app) override;
  void on_run_event(core::AppHandle& app, const core::RunEvent& event) override;

  // Whether this launch holds the instance lock and serves later launches.
  bool serves_later_launches() const { return listener_ != nullptr; }

 private:
  // Ends the process once acknowledged.
  Result<single_instance::Answer> hand_over(core::AppHandle& app, int connection,
                                            std::chrono::steady_clock::time_point deadline);
  void release();

  Callback callback_;
  std::optional<std::vector<std::string>> args_;
  int lock_fd_ = -1;
  std::unique_ptr<single_instance::HandoverListener> listener_;
};

}  // namespace framework::single_instance
