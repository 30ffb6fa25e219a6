#include "framework/log/log_component.h"

#include <signal.h>

#include <utility>

#include "framework/core/app.h"
#include "framework/core/command_args.h"
#include "framework/log/outputs.h"
#include "framework/log/webview_log.h"
#include "framework/path/create_dir_all.h"
#include "framework/path/path_resolver.h"

namespace framework::log {
namespace {

// A reader that closes our standard output must not end the process on the next line.
void ignore_broken_pipes() {
  struct sigaction current;
  if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
    ::signal(SIGPIPE, SIG_IGN);
  }
}

Result<std::string> folder_of(const LogOutput& output, std::string_view identifier) {
  if (output.kind == LogOutput::Kind::Folder) return output.folder;
  Result<std::string> dir = path::app_log_dir(identifier);
  if (!dir) return make_error("cannot resolve the log directory: " + dir.error());
  return dir;
}

}  // namespace

LogComponent::LogComponent(LogSettings settings) : settings_(std::move(settings)) {
  if (!settings_.clock) settings_.clock = [] { return std::chrono::system_clock::now(); };
  add_command("log", [](const core::AppHandle&, core::InvokeRequest& request) {
    auto number = core::command_arg(request, "level", core::read_integer);
    if (!number) return request.reject(number.error());
    std::optional<Level> level = webview_level(*number);
    if (!level) {
      return request.reject(core::invalid_args("level", request.command,
                                               "invalid value: integer `" +
                                                   std::to_string(*number) +
                                                   "`, expected a log level from 1 to 5"));
    }
    auto message = core::command_arg(request, "message", core::read_string);
    if (!message) return request.reject(message.error());
    auto location = core::optional_arg(request, "location", core::read_string);
    if (!location) return request.reject(location.error());
    log_from_webview(*level, *message, *location);
    request.resolve_null();
  });
}

LogComponent::~LogComponent() {
  detach(*this);
}

Status LogComponent::initialize(core::AppHandle& app) {
  return setup(app.context().config.identifier);
}

Status LogComponent::setup(std::string_view identifier) {
  if (set_up_) return make_error("the logging component is already set up");
  std::vector<std::unique_ptr<Output>> outputs;
  std::vector<std::string> file_paths;
  for (const LogOutput& output : settings_.outputs) {
    if (output.kind == LogOutput::Kind::Stream) {
      ignore_broken_pipes();
      outputs.push_back(std::make_unique<StreamOutput>(output.fd));
      continue;
    }
    Result<std::string> folder = folder_of(output, identifier);
    if (!folder) return std::move(folder).take_error();
    if (Status created = path::create_dir_all(*folder); !created) {
      return make_error("cannot create the log directory " + *folder + ": " + created.error());
    }
    std::string path = *folder + "/" + output.file_name + ".log";
    auto file = std::make_unique<FileOutput>(path, settings_.max_file_size, settings_.before_delete,
                                             settings_.error_fd);
    if (Status prepared = file->prepare(); !prepared) return prepared;
    outputs.push_back(std::move(file));
    file_paths.push_back(std::move(path));
  }
  outputs_ = std::move(outputs);
  file_paths_ = std::move(file_paths);
  set_up_ = true;
  attach(*this, settings_.level);
  return {};
}

void LogComponent::write(Level level, std::string_view target, std::string_view message) noexcept {
  if (level > settings_.level) return;
  // Each thread keeps its own line buffer, so a record allocates nothing once warmed up.
  thread_local std::string line;
  format_line(line, settings_.clock(), level, target, message);
  for (const std::unique_ptr<Output>& output : outputs_) output->write(line);
}

}  // namespace framework::log
