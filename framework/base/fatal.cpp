#include "framework/base/fatal.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace framework::base {

[[noreturn]] void fatal_error(std::string_view message) {
  std::fflush(stdout);
  std::string line(message);
  line += '\n';
  // One write, so the report cannot interleave with another thread's output.
  [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
  std::_Exit(kFatalExitStatus);
}

[[noreturn]] void end_process(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}

}  // namespace framework::base
