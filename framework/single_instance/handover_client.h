// A later launch's end of the hand-over.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "framework/base/result.h"

namespace framework::single_instance {

// A connected socket, or -1 when nothing listens at `path` (yet).
int connect_to_listener(const std::string& path);

// Sends the whole message on `fd` and waits for the answer byte; closes `fd`.
Status send_and_wait(int fd, std::string_view message, std::chrono::milliseconds timeout);

}  // namespace framework::single_instance
