// A built application on the test runtime, for the shell's handlers.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "framework/core/app.h"
#include "framework/log/log.h"
#include "runtime/test/test_runtime.h"

namespace brm::testing {

// Parses and takes the value directly; meant for addresses the tests know are valid.
inline framework::url::Url url(std::string_view text) {
  return framework::url::parse(text).value();
}

// Keeps every record that reaches the facade as "LEVEL target message".
class CapturedLog final : public framework::log::Logger {
 public:
  // Attached at Trace, so records of every level are kept; the destructor detaches so the facade
  // stops writing here before the object dies.
  CapturedLog() { framework::log::attach(*this, framework::log::Level::Trace); }
  ~CapturedLog() { framework::log::detach(*this); }
  void write(framework::log::Level level, std::string_view target,
             std::string_view message) noexcept override {
    // Workers such as the update check may write while the test reads, so both sides take the
    // mutex.
    std::lock_guard<std::mutex> lock(mutex_);
    records_.push_back(std::string(framework::log::level_name(level)) + " " + std::string(target) +
                       " " + std::string(message));
  }
  // Returns a copy made under the lock, so callers can match it while more records arrive.
  std::vector<std::string> records() {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> records_;
};

// Builds with an empty context; EXPECT rather than ASSERT, because a gtest ASSERT cannot be used
// in a function that returns a value.
inline framework::App build_app(framework::AppBuilder& builder) {
  framework::Result<framework::App> app = builder.build(framework::AppContext{});
  EXPECT_TRUE(app.ok());
  return std::move(app).value();
}

}  // namespace brm::testing
