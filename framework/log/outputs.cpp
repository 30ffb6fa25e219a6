#include "framework/log/outputs.h"

#include <utility>

#include "framework/log/write_all.h"

namespace framework::log {

void StreamOutput::write(std::string_view line) noexcept {
  std::lock_guard lock(mutex_);
  (void)write_all(fd_, line);
}

FileOutput::FileOutput(std::string path, std::uint64_t max_size,
                       FileWriter::BeforeDelete before_delete, int error_fd)
    : writer_(std::move(path), max_size, std::move(before_delete)), error_fd_(error_fd) {}

Status FileOutput::prepare() {
  std::lock_guard lock(mutex_);
  if (Status opened = writer_.open(); !opened) {
    return make_error("cannot open the log file " + writer_.path() + ": " + opened.error());
  }
  if (Status rotated = writer_.rotate_if_full(); !rotated) {
    return make_error("cannot start the log file " + writer_.path() + " anew: " + rotated.error());
  }
  return {};
}

void FileOutput::write(std::string_view line) noexcept {
  std::lock_guard lock(mutex_);
  Status written = writer_.write(line);
  if (written) return;
  // One write, so the report and its record stay together on standard error.
  std::string report =
      "failed to write the log file " + writer_.path() + ": " + written.error() + "; record: ";
  report.append(line);
  if (report.back() != '\n') report.push_back('\n');
  (void)write_all(error_fd_, report);
}

}  // namespace framework::log
