// The process's own command line, as the system recorded it at start (program path first).
#pragma once

#include <string>
#include <vector>

namespace framework {

const std::vector<std::string>& process_args();

}  // namespace framework
