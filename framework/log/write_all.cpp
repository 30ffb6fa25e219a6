#include "framework/log/write_all.h"

#include <errno.h>
#include <unistd.h>

namespace framework::log {

WriteOutcome write_all(int fd, std::string_view data) noexcept {
  WriteOutcome outcome;
  while (outcome.written < data.size()) {
    ssize_t n = ::write(fd, data.data() + outcome.written, data.size() - outcome.written);
    if (n < 0) {
      if (errno == EINTR) continue;
      outcome.error = errno;
      break;
    }
    if (n == 0) {
      // No progress and no error: give up rather than spin.
      outcome.error = EIO;
      break;
    }
    outcome.written += static_cast<std::size_t>(n);
  }
  return outcome;
}

}  // namespace framework::log
