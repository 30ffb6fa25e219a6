// A built application on the test runtime, for the tests of the shell and the framework.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/app.h"
#include "framework/log/log.h"
#include "framework/opener/opener.h"
#include "runtime/test/test_runtime.h"

namespace brm::testing {

inline framework::url::Url url(std::string_view text) {
  return framework::url::parse(text).value();
}

// Keeps every record that reaches the facade as "LEVEL target message".
class CapturedLog final : public framework::log::Logger {
 public:
  CapturedLog() { framework::log::attach(*this, framework::log::Level::Trace); }
  ~CapturedLog() { framework::log::detach(*this); }
  void write(framework::log::Level level, std::string_view target,
             std::string_view message) noexcept override {
    std::lock_guard<std::mutex> lock(mutex_);
    records_.push_back(std::string(framework::log::level_name(level)) + " " + std::string(target) +
                       " " + std::string(message));
  }
  std::vector<std::string> records() {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> records_;
};

// A build that fails fails the test with its error text.
inline framework::core::App build_app(framework::core::AppBuilder& builder,
                                      framework::core::AppContext context = {}) {
  framework::Result<framework::core::App> app = builder.build(std::move(context));
  EXPECT_TRUE(app.ok()) << app.error();
  return std::move(app).value();
}

// The context of an application named as the shell's, so its folders are the shell's.
inline framework::core::AppContext shell_context() {
  framework::core::AppContext context;
  context.config.identifier = "com.brindlemarsh.desktop";
  return context;
}

// On a fresh test runtime, the shell's application with the one component its window and tray
// handlers reach: the opener.
inline framework::core::App opener_app() {
  runtime::test::test_runtime().reset();
  framework::core::AppBuilder builder;
  builder.component(std::make_unique<framework::opener::Opener>());
  return build_app(builder, shell_context());
}

}  // namespace brm::testing
