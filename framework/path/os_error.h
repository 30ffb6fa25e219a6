// The display text of a system error: the system's message, " (os error ", the code, ")".
#pragma once

#include <string>

namespace framework::path {

std::string os_error_text(int code);

}  // namespace framework::path
