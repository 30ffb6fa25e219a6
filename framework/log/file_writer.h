// The log file: appended to, limited in size, and started anew (keep one file) when a record
// would take it past the limit. Not thread-safe: its owner serialises records.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "framework/base/result.h"

namespace framework::log {

class FileWriter {
 public:
  // Called with the path just before a full file is deleted, while it still holds its records.
  using BeforeDelete = std::function<void(const std::string& path)>;

  // `deletion_check` is how often at most the open file is asked whether it was deleted.
  FileWriter(std::string path, std::uint64_t max_size, BeforeDelete before_delete = {},
             std::chrono::milliseconds deletion_check = std::chrono::seconds(1));
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Opens the file for appending, creating it, and takes its length as the current size.
  // Others may read, write and delete it meanwhile; nothing locks it. Anything but a regular
  // file at the path is refused, without waiting on it (a FIFO would block the open).
  Status open();
  // The check made once at start-up: a file at or over the limit is started anew.
  Status rotate_if_full();
  // Writes one whole record. Opens the file first if none is open (or if the open one was
  // deleted by somebody else, which is looked at no more than once a second), and starts it
  // anew first if it holds something and the record would take it past the limit. A record
  // longer than the limit still goes whole into an empty file. A record the file takes only in
  // part (a full disk) is cut off again, so it is in the file whole or not at all; a file
  // that ends in a partial line gets a line break before the next record.
  Status write(std::string_view record);

  const std::string& path() const { return path_; }
  bool is_open() const { return fd_ >= 0; }
  std::uint64_t current_size() const { return size_; }
  std::uint64_t max_size() const { return max_size_; }

 private:
  Status rotate();
  void close();
  bool open_file_was_deleted();
  void cut_back(std::size_t written);

  std::string path_;
  std::uint64_t max_size_;
  BeforeDelete before_delete_;
  std::chrono::milliseconds deletion_check_;
  int fd_ = -1;
  // The file's length when opened plus every byte written since: our own count, so a record
  // costs no query of the file's length.
  std::uint64_t size_ = 0;
  std::string_view pending_;
  // The file does not end in a line feed: the next record starts with one.
  bool needs_line_break_ = false;
  std::chrono::steady_clock::time_point next_deletion_check_{};
};

}  // namespace framework::log
