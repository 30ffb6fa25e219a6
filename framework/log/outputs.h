// The places a formatted line goes. Each output has a lock of its own, held for one whole
// line, so lines never interleave within an output.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "framework/log/file_writer.h"

namespace framework::log {

class Output {
 public:
  virtual ~Output() = default;
  virtual void write(std::string_view line) noexcept = 0;
};

// A stream such as standard output. A stream that does not exist or is closed swallows lines.
class StreamOutput final : public Output {
 public:
  explicit StreamOutput(int fd) : fd_(fd) {}
  void write(std::string_view line) noexcept override;

 private:
  std::mutex mutex_;
  int fd_;
};

// The log file. A line it fails to write is reported on `error_fd` together with the line;
// the next line tries again.
class FileOutput final : public Output {
 public:
  FileOutput(std::string path, std::uint64_t max_size, FileWriter::BeforeDelete before_delete,
             int error_fd);
  // The start-up part: open, and start anew a file already at the limit.
  Status prepare();
  void write(std::string_view line) noexcept override;

 private:
  std::mutex mutex_;
  FileWriter writer_;
  int error_fd_;
};

}  // namespace framework::log
