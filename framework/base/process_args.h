// The process's own command line, as the system recorded it at start (program path first).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace framework::base {

const std::vector<std::string>& process_args();

// The arguments of a NUL-separated command line as /proc records it (a final NUL ends the last
// argument; empty arguments are kept).
std::vector<std::string> split_command_line(std::string_view recorded);

}  // namespace framework::base
