// Writes a whole buffer to a file descriptor: one write call unless the system takes less.
#pragma once

#include <cstddef>
#include <string_view>

namespace framework::log {

struct WriteOutcome {
  std::size_t written = 0;  // bytes that reached the descriptor, even when it failed later
  int error = 0;            // errno of the failing call, or 0
};

WriteOutcome write_all(int fd, std::string_view data) noexcept;

}  // namespace framework::log
