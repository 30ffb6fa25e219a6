// Start-up marks for the benchmarks: when BRM_START_MARKS names a file, each mark appends a
// line "<name> <CLOCK_MONOTONIC seconds>" to it. Unset, a mark costs one cached check.
#pragma once

#include <string_view>

namespace runtime::webkit {

void start_mark(std::string_view name);

}  // namespace runtime::webkit
