// The log file: appended to, limited in size, and started anew (keep one file) when a record
// would take it past the limit. Not thread-safe: its owner serialises records.
#pragma once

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

  FileWriter(std::string path, std::uint64_t max_size, BeforeDelete before_delete = {});
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Opens the file for appending, creating it, and takes its length as the current size.
  // Others may read, write and delete it meanwhile; nothing locks it.
  Status open();
  // The check made once at start-up: a file at or over the limit is started anew.
  Status rotate_if_full();
  // Writes one whole record. Opens the file first if none is open (or if the open one was
  // deleted by somebody else), and starts it anew first if it holds something and the record
  // would take it past the limit. A record longer than the limit still goes whole into an
  // empty file.
  Status write(std::string_view record);

  const std::string& path() const { return path_; }
  bool is_open() const { return fd_ >= 0; }
  std::uint64_t current_size() const { return size_; }
  std::uint64_t max_size() const { return max_size_; }

 private:
  Status rotate();
  void close();
  bool open_file_was_deleted() const;

  std::string path_;
  std::uint64_t max_size_;
  BeforeDelete before_delete_;
  int fd_ = -1;
  // The file's length when opened plus every byte written since: our own count, so a record
  // costs no query of the file's length.
  std::uint64_t size_ = 0;
  std::string_view pending_;
};

}  // namespace framework::log
