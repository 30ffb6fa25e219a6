// A component (plugin) of the application: registered with the builder, initialised in
// registration order while the application is built, told of every run event.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "framework/base/result.h"
#include "framework/core/run_event.h"

namespace framework {

class AppHandle;

class Component {
 public:
  virtual ~Component() = default;
  virtual std::string_view name() const = 0;
  // An error fails the build of the application.
  virtual Status initialize(AppHandle& app) {
    (void)app;
    return {};
  }
  virtual void on_run_event(AppHandle& app, const RunEvent& event) {
    (void)app;
    (void)event;
  }
};

// A component that takes its place in the order and does nothing else yet.
class NamedComponent final : public Component {
 public:
  explicit NamedComponent(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }

 private:
  std::string name_;
};

}  // namespace framework
