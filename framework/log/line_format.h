// The one-line layout of a log record, identical on every output:
// "[YYYY-MM-DD][HH:MM:SS][target][LEVEL] message\n", date and time in UTC.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "framework/log/log.h"

namespace framework::log {

using TimePoint = std::chrono::system_clock::time_point;
// Where the moment of formatting comes from; tests inject a fixed one.
using Clock = std::function<TimePoint()>;

// Replaces `out` with the line for the record. Reuses `out`'s storage, so a caller that keeps
// the string allocates only when a line is longer than any before it.
void format_line(std::string& out, TimePoint at, Level level, std::string_view target,
                 std::string_view message);

}  // namespace framework::log
