// The per-user runtime directory, where sockets and lock files of a running program live.
#pragma once

#include <string>

#include "framework/base/result.h"

namespace framework::path {

// $XDG_RUNTIME_DIR when it names an absolute path, else <tmp>/runtime-<uid>, made with mode
// 0700. Either must be a real directory of this user that no one else can enter.
Result<std::string> user_runtime_dir();

}  // namespace framework::path
