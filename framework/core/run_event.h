// The events of the application's run, delivered to the run-event callback on the main thread.
#pragma once

#include <optional>
#include <string>

namespace framework::core {

class RunEvent {
 public:
  enum class Kind {
    Ready,          // the loop runs and the setup hook has returned
    ExitRequested,  // an exit was asked for; the callback may prevent it
    Exit,           // the loop is about to end
    WindowDestroyed,
  };

  static RunEvent ready() { return RunEvent(Kind::Ready); }
  static RunEvent exit_requested(std::optional<int> code) {
    RunEvent e(Kind::ExitRequested);
    e.code_ = code;
    return e;
  }
  static RunEvent exit() { return RunEvent(Kind::Exit); }
  static RunEvent window_destroyed(std::string label) {
    RunEvent e(Kind::WindowDestroyed);
    e.label_ = std::move(label);
    return e;
  }

  Kind kind() const { return kind_; }
  bool is_exit_requested() const { return kind_ == Kind::ExitRequested; }
  // The exit code of an exit request; absent when the request carries none.
  std::optional<int> code() const { return code_; }
  const std::string& window_label() const { return label_; }

  // Only an exit request can be prevented.
  void prevent_exit() {
    if (kind_ == Kind::ExitRequested) prevented_ = true;
  }
  bool exit_prevented() const { return prevented_; }

 private:
  explicit RunEvent(Kind kind) : kind_(kind) {}
  Kind kind_;
  std::optional<int> code_;
  std::string label_;
  bool prevented_ = false;
};

}  // namespace framework::core
