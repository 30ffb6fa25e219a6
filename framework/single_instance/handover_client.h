// A later launch's end of the hand-over.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "framework/base/result.h"

namespace framework::single_instance {

// A connected socket, or -1 when nothing listens at `path` (yet).
int connect_to_listener(const std::string& path);

// Only a server of this user may be handed a launch's arguments: they may carry secrets.
Status check_server_user(int fd);

enum class Answer {
  acknowledged,
  // The running instance closed the connection without an answer: it is quitting.
  closed_unanswered,
};

// Sends the whole message on `fd` and waits for the answer byte until `deadline`; closes `fd`.
Result<Answer> send_and_wait(int fd, std::string_view message,
                             std::chrono::steady_clock::time_point deadline);

}  // namespace framework::single_instance
