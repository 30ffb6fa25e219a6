// Tasks a test started (the setup's update check holds the application) end with that test, so
// no test's application is released into the next test's runtime, or after the runtime is gone.
#include <gtest/gtest.h>

#include "framework/tasks/async_runtime.h"

namespace {

class SettleTasks final : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { framework::tasks::wait_until_idle(); }
};

[[maybe_unused]] const bool kRegistered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new SettleTasks);
  return true;
}();

}  // namespace
