#include "framework/single_instance/handover_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "framework/path/os_error.h"
#include "framework/single_instance/handover_message.h"

namespace framework::single_instance {

namespace {
using Clock = std::chrono::steady_clock;

// Waits for `events` on `fd` until `deadline`; false on time-out.
bool wait_for(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, static_cast<int>(left));
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return true;  // let the read or write report it
  }
}
}  // namespace

int connect_to_listener(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

Status check_server_user(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
    return make_error("cannot tell who serves the hand-over: " + path::os_error_text(errno));
  }
  if (peer.uid != ::geteuid()) {
    return make_error("the hand-over socket is served by user id " + std::to_string(peer.uid) +
                      ", not this user");
  }
  return {};
}

Result<Answer> send_and_wait(int fd, std::string_view message, Clock::time_point deadline) {
  auto fail = [fd](std::string text) {
    ::close(fd);
    return make_error(std::move(text));
  };
  while (!message.empty()) {
    const ssize_t n = ::send(fd, message.data(), message.size(), MSG_NOSIGNAL);
    if (n > 0) {
      message.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      if (!wait_for(fd, POLLOUT, deadline)) return fail("the running instance does not read");
    } else if (n < 0 && (errno == EPIPE || errno == ECONNRESET)) {
      ::close(fd);
      return Answer::closed_unanswered;
    } else if (n < 0 && errno != EINTR) {
      return fail("cannot send the hand-over: " + path::os_error_text(errno));
    }
  }
  for (;;) {
    if (!wait_for(fd, POLLIN, deadline)) return fail("the running instance did not answer");
    char answer = 0;
    const ssize_t n = ::recv(fd, &answer, 1, 0);
    if (n == 1 && answer == kAcknowledgement) {
      ::close(fd);
      return Answer::acknowledged;
    }
    if (n == 0 || (n < 0 && errno == ECONNRESET)) {
      ::close(fd);
      return Answer::closed_unanswered;
    }
    if ((n < 0 && errno != EAGAIN && errno != EINTR) || n == 1) {
      return fail("the running instance refused the hand-over");
    }
  }
}

}  // namespace framework::single_instance
