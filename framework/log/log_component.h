// The logging component: formats each record once and hands the same line to its outputs in
// order (typically standard output, then the size-limited file in the application log
// directory). Set up once while the application is built; it then is the process's logger.
// Its page command "log" takes `level` (1 trace to 5 error), `message` and an optional
// `location`.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/result.h"
#include "framework/core/component.h"
#include "framework/log/file_writer.h"
#include "framework/log/line_format.h"
#include "framework/log/log.h"

namespace framework::log {

class Output;

struct LogOutput {
  enum class Kind { Stream, LogDir, Folder };

  // Standard output.
  static LogOutput stdout_stream() { return stream(STDOUT_FILENO); }
  // Any open descriptor (a pipe in tests).
  static LogOutput stream(int fd) { return {Kind::Stream, fd, {}, {}}; }
  // `file_name` plus ".log" in the application log directory.
  static LogOutput log_dir(std::string file_name) {
    return {Kind::LogDir, -1, {}, std::move(file_name)};
  }
  // `file_name` plus ".log" in `folder`.
  static LogOutput folder_file(std::string folder, std::string file_name) {
    return {Kind::Folder, -1, std::move(folder), std::move(file_name)};
  }

  Kind kind;
  int fd;
  std::string folder;
  std::string file_name;
};

struct LogSettings {
  Level level = Level::Info;
  std::vector<LogOutput> outputs{LogOutput::stdout_stream()};
  // Applies to every file output. Keep-one rotation: at the limit the file is deleted and
  // started anew; no numbered or dated copies are ever made.
  std::uint64_t max_file_size = 1'000'000;
  // Where the time of each line comes from; empty means the system clock.
  Clock clock;
  // Where failures to write a file are reported.
  int error_fd = STDERR_FILENO;
  // Called just before a full log file is deleted.
  FileWriter::BeforeDelete before_delete;
};

class LogComponent final : public core::Component, public Logger {
 public:
  explicit LogComponent(LogSettings settings);
  ~LogComponent();
  LogComponent(const LogComponent&) = delete;
  LogComponent& operator=(const LogComponent&) = delete;

  std::string_view name() const override { return "log"; }
  bool starts_before_runtime() const override { return true; }
  // Sets up with the folders named after the application identifier of the context.
  Status initialize(core::AppHandle& app) override;

  // Prepares every output in order (for a file: resolve and create its folder with parents,
  // open it for appending, start it anew if at the limit), then attaches this component as
  // the process's logger. `identifier` names the application's folders. A failure leaves
  // nothing attached and returns the reason.
  Status setup(std::string_view identifier);

  const LogSettings& settings() const { return settings_; }
  // Paths of the file outputs, known once set up.
  const std::vector<std::string>& file_paths() const { return file_paths_; }

  void write(Level level, std::string_view target, std::string_view message) noexcept override;

 private:
  LogSettings settings_;
  std::vector<std::unique_ptr<Output>> outputs_;
  std::vector<std::string> file_paths_;
  bool set_up_ = false;
};

}  // namespace framework::log
