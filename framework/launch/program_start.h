// Starts the program an installer launch names, the way the Windows shell's "open" verb would
// for an executable: directly, never through a shell.
#pragma once

#include <string_view>

#include "framework/base/result.h"

namespace framework::launch {

// Starts `program` with `parameters` split by the Windows command-line rules, and does not
// wait for it. Backslashes in `program` are path separators, as on Windows; a name without a
// separator is looked up in PATH. An error when the program cannot be started.
Status start_program(std::string_view program, std::string_view parameters);

}  // namespace framework::launch
