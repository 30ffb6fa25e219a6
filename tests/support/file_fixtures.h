// File fixtures shared by the log and path tests: a pipe whose far end is drained into a
// string and an immutable folder.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/temp_environment.h"

namespace test_support {

// The write end is `fd()`; `finish()` closes it and returns everything that was written.
class PipeCapture {
 public:
  PipeCapture() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) == 0) {
      read_fd_ = fds[0];
      write_fd_ = fds[1];
      reader_ = std::thread([this] {
        char buffer[65536];
        ssize_t n;
        while ((n = ::read(read_fd_, buffer, sizeof buffer)) > 0) {
          text_.append(buffer, static_cast<std::size_t>(n));
        }
      });
    }
  }
  ~PipeCapture() { finish(); }
  int fd() const { return write_fd_; }
  const std::string& finish() {
    if (write_fd_ >= 0) ::close(write_fd_);
    write_fd_ = -1;
    if (reader_.joinable()) reader_.join();
    if (read_fd_ >= 0) ::close(read_fd_);
    read_fd_ = -1;
    return text_;
  }

 private:
  int read_fd_ = -1;
  int write_fd_ = -1;
  std::thread reader_;
  std::string text_;
};

// Makes a folder immutable, so that nothing in it can be deleted or created, even by root.
// `ok()` is false where the file system or the privileges do not allow it.
class ScopedImmutableDir {
 public:
  explicit ScopedImmutableDir(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      ok_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }
  }
  ~ScopedImmutableDir() { release(); }
  bool ok() const { return ok_; }
  void release() {
    int flags = 0;
    if (ok_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
    }
    ok_ = false;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  bool ok_ = false;
};

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

inline void write_file(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

}  // namespace test_support
