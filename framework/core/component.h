// A component of the application: registered with the builder, initialised in
// registration order while the application is built, told of every run event.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "framework/base/result.h"
#include "framework/core/invoke.h"
#include "framework/core/run_event.h"

namespace framework::core {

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
  // True when initialize needs nothing of the runtime but the object: the runtime starts after
  // the leading run of such components, so a launch that one of them ends never loads a toolkit.
  virtual bool starts_before_runtime() const { return false; }
  virtual void on_run_event(AppHandle& app, const RunEvent& event) {
    (void)app;
    (void)event;
  }

  // A script the component adds to the top-level document of every page, at its start. It
  // runs apart from the page's own scripts and calls through the same invoke function.
  virtual std::string_view page_script() const { return {}; }
  // A call made by that script which the access check refused; it has been answered already.
  virtual void on_script_call_refused(const AppHandle& app, const InvokeRequest& request) {
    (void)app;
    (void)request;
  }

  // The page commands, keyed "plugin:" + name() + "|" + command from web content.
  using Command = std::function<void(const AppHandle&, InvokeRequest&)>;
  const Command* find_command(std::string_view command) const {
    auto it = commands_.find(command);
    return it == commands_.end() ? nullptr : &it->second;
  }

 protected:
  void add_command(std::string command, Command body) {
    commands_.insert_or_assign(std::move(command), std::move(body));
  }

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

// A component that takes its place in the order and does nothing else yet.
class NamedComponent final : public Component {
 public:
  explicit NamedComponent(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }

 private:
  std::string name_;
};

}  // namespace framework::core
