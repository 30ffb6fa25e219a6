// The fatal-error path: the report goes to standard error and the process ends with status 101.
#pragma once

#include <string_view>

namespace framework::base {

inline constexpr int kFatalExitStatus = 101;

[[noreturn]] void fatal_error(std::string_view message);

// Ends the process with `code` at once, after flushing the standard streams. Used instead of
// returning through the toolkit's teardown, which may still have work in flight.
[[noreturn]] void end_process(int code);

}  // namespace framework::base
