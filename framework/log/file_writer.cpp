#include "framework/log/file_writer.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "framework/log/write_all.h"
#include "framework/path/os_error.h"

namespace framework::log {
namespace {

Error system_error(int code) {
  return make_error(os_error_text(code));
}

}  // namespace

FileWriter::FileWriter(std::string path, std::uint64_t max_size, BeforeDelete before_delete)
    : path_(std::move(path)), max_size_(max_size), before_delete_(std::move(before_delete)) {}

FileWriter::~FileWriter() {
  close();
}

void FileWriter::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

Status FileWriter::open() {
  close();
  int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return system_error(errno);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    int error = errno;
    ::close(fd);
    return system_error(error);
  }
  fd_ = fd;
  size_ = static_cast<std::uint64_t>(st.st_size);
  return {};
}

// An open file that another program deleted keeps taking writes that nobody can ever read,
// until the next rotation; so a deleted file counts as not open, and the next record starts a
// new one at the same path.
bool FileWriter::open_file_was_deleted() const {
  struct stat st;
  return ::fstat(fd_, &st) != 0 || st.st_nlink == 0;
}

Status FileWriter::rotate() {
  close();
  if (before_delete_) before_delete_(path_);
  // A file that is already gone needs no deleting.
  if (::unlink(path_.c_str()) != 0 && errno != ENOENT) return system_error(errno);
  return open();
}

Status FileWriter::rotate_if_full() {
  if (size_ >= max_size_) return rotate();
  return {};
}

Status FileWriter::write(std::string_view record) {
  pending_ = record;
  if (fd_ >= 0 && open_file_was_deleted()) close();
  if (fd_ < 0) {
    if (Status opened = open(); !opened) {
      pending_ = {};
      return opened;
    }
  }
  if (size_ != 0 && size_ + pending_.size() > max_size_) {
    if (Status rotated = rotate(); !rotated) {
      pending_ = {};
      return rotated;
    }
  }
  WriteOutcome outcome = write_all(fd_, pending_);
  size_ += outcome.written;
  pending_ = {};
  if (outcome.error != 0) {
    // Start from a fresh handle next time; the failed one may be what is broken.
    close();
    return system_error(outcome.error);
  }
  return {};
}

}  // namespace framework::log
