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
  return make_error(path::os_error_text(code));
}

}  // namespace

FileWriter::FileWriter(std::string path, std::uint64_t max_size, BeforeDelete before_delete,
                       std::chrono::milliseconds deletion_check)
    : path_(std::move(path)),
      max_size_(max_size),
      before_delete_(std::move(before_delete)),
      deletion_check_(deletion_check) {}

FileWriter::~FileWriter() {
  close();
}

void FileWriter::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

Status FileWriter::open() {
  close();
  // Non-blocking, so a FIFO at the path cannot hold the open up; it has no effect on the
  // regular file that is all this accepts. Readable, for the last byte of an earlier run.
  int fd = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return system_error(errno);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    int error = errno;
    ::close(fd);
    return system_error(error);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return make_error("not a regular file");
  }
  fd_ = fd;
  size_ = static_cast<std::uint64_t>(st.st_size);
  char last = '\n';
  needs_line_break_ =
      size_ > 0 && ::pread(fd, &last, 1, static_cast<off_t>(size_ - 1)) == 1 && last != '\n';
  next_deletion_check_ = std::chrono::steady_clock::now() + deletion_check_;
  return {};
}

// An open file that another program deleted keeps taking writes that nobody can ever read,
// until the next rotation; so a deleted file counts as not open, and the next record starts a
// new one at the same path. Asked at most once a `deletion_check_`, so a record costs one
// write alone.
bool FileWriter::open_file_was_deleted() {
  auto now = std::chrono::steady_clock::now();
  if (now < next_deletion_check_) return false;
  next_deletion_check_ = now + deletion_check_;
  struct stat st;
  return ::fstat(fd_, &st) != 0 || st.st_nlink == 0;
}

// The file took the first `written` bytes of a record and no more: they go again, unless
// somebody appended after them meanwhile, whose text is not ours to cut.
void FileWriter::cut_back(std::size_t written) {
  off_t end = ::lseek(fd_, 0, SEEK_CUR);
  struct stat st;
  if (end < static_cast<off_t>(written) || ::fstat(fd_, &st) != 0 || st.st_size != end) return;
  (void)::ftruncate(fd_, end - static_cast<off_t>(written));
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
  if (size_ != 0 && size_ + needs_line_break_ + pending_.size() > max_size_) {
    if (Status rotated = rotate(); !rotated) {
      pending_ = {};
      return rotated;
    }
  }
  std::string broken_line;
  if (needs_line_break_) {
    broken_line.reserve(pending_.size() + 1);
    broken_line.append("\n").append(pending_);
    pending_ = broken_line;
  }
  WriteOutcome outcome = write_all(fd_, pending_);
  pending_ = {};
  if (outcome.error != 0) {
    if (outcome.written > 0) cut_back(outcome.written);
    // Start from a fresh handle next time; the failed one may be what is broken. Opening it
    // again also finds out how the file ends if cutting back was not possible.
    close();
    return system_error(outcome.error);
  }
  size_ += outcome.written;
  needs_line_break_ = false;
  return {};
}

}  // namespace framework::log
