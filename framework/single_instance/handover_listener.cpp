#include "framework/single_instance/handover_listener.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/log/log.h"
#include "framework/path/os_error.h"
#include "framework/single_instance/handover_message.h"

namespace framework::single_instance {

namespace {

using Clock = std::chrono::steady_clock;
// A peer has this long from connecting to finish its message.
constexpr std::chrono::seconds kReadTimeout{5};
constexpr std::chrono::milliseconds kBusyPause{100};
constexpr const char* kLogTarget = "framework::single_instance";

struct Connection {
  int fd = -1;
  pid_t pid = 0;
  MessageReader reader;
  Clock::time_point deadline;
  bool awaiting_answer = false;
};

void answer(int fd) {
  [[maybe_unused]] ssize_t n = ::send(fd, &kAcknowledgement, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
}

}  // namespace

struct HandoverListener::Shared {
  int listen_fd = -1;
  int wake_read = -1;
  int wake_write = -1;
  std::thread thread;

  std::mutex mutex;
  bool stopping = false;
  std::vector<std::uint64_t> answered;  // connections whose hand-over has been handled

  void wake() {
    const char byte = 0;
    [[maybe_unused]] ssize_t n = ::write(wake_write, &byte, 1);
  }
  void serve(const Deliver& deliver, const std::shared_ptr<Shared>& self);
};

Result<std::unique_ptr<HandoverListener>> HandoverListener::listen(std::string path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) return make_error("socket path too long: " + path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return make_error("cannot create a socket: " + path::os_error_text(errno));
  // A file left by an instance that died; the lock says no one serves it any more.
  ::unlink(path.c_str());
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, SOMAXCONN) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlink(path.c_str());
    return make_error("cannot listen at " + path + ": " + path::os_error_text(error));
  }
  return std::unique_ptr<HandoverListener>(new HandoverListener(std::move(path), fd));
}

HandoverListener::HandoverListener(std::string path, int fd)
    : path_(std::move(path)), shared_(std::make_shared<Shared>()) {
  shared_->listen_fd = fd;
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    shared_->wake_read = pipe_fds[0];
    shared_->wake_write = pipe_fds[1];
  }
}

HandoverListener::~HandoverListener() {
  stop();
}

void HandoverListener::start(Deliver deliver) {
  if (shared_->thread.joinable() || shared_->wake_read < 0) return;
  shared_->thread = std::thread(
      [shared = shared_, deliver = std::move(deliver)] { shared->serve(deliver, shared); });
}

void HandoverListener::stop() {
  if (shared_->listen_fd < 0) return;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->stopping = true;
  }
  if (shared_->wake_write >= 0) shared_->wake();
  if (shared_->thread.joinable()) shared_->thread.join();
  // The socket file goes first, so it never outlives the lock that guards it.
  ::unlink(path_.c_str());
  ::close(shared_->listen_fd);
  shared_->listen_fd = -1;
  if (shared_->wake_read >= 0) ::close(shared_->wake_read);
  if (shared_->wake_write >= 0) ::close(shared_->wake_write);
  shared_->wake_read = shared_->wake_write = -1;
}

void HandoverListener::Shared::serve(const Deliver& deliver, const std::shared_ptr<Shared>& self) {
  std::map<std::uint64_t, Connection> connections;
  std::uint64_t next_id = 1;
  std::weak_ptr<Shared> weak = self;
  auto drop = [&](std::map<std::uint64_t, Connection>::iterator it) {
    ::close(it->second.fd);
    return connections.erase(it);
  };

  for (;;) {
    std::vector<pollfd> fds{{wake_read, POLLIN, 0}, {listen_fd, POLLIN, 0}};
    std::vector<std::uint64_t> ids;
    auto next_deadline = Clock::time_point::max();
    for (auto& [id, c] : connections) {
      if (c.awaiting_answer) continue;
      fds.push_back({c.fd, POLLIN, 0});
      ids.push_back(id);
      next_deadline = std::min(next_deadline, c.deadline);
    }
    int timeout = -1;
    if (next_deadline != Clock::time_point::max()) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(next_deadline - Clock::now());
      timeout = static_cast<int>(std::max<std::int64_t>(0, left.count()));
    }
    if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) break;

    if (fds[0].revents & POLLIN) {
      char sink[64];
      while (::read(wake_read, sink, sizeof(sink)) > 0) {
      }
      std::vector<std::uint64_t> done;
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (stopping) break;
        done.swap(answered);
      }
      for (std::uint64_t id : done) {
        auto it = connections.find(id);
        if (it == connections.end()) continue;
        answer(it->second.fd);
        drop(it);
      }
    }

    if (fds[1].revents & POLLIN) {
      for (;;) {
        const int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
          // Out of descriptors: the peer stays in the backlog, and polling again at once
          // would only spin.
          if (errno == EMFILE || errno == ENFILE) std::this_thread::sleep_for(kBusyPause);
          break;
        }
        ucred peer{};
        socklen_t size = sizeof(peer);
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
            peer.uid != ::geteuid()) {
          log::warn(kLogTarget, "refused a hand-over from user id " + std::to_string(peer.uid) +
                                    " (pid " + std::to_string(peer.pid) + ")");
          ::close(fd);
          continue;
        }
        connections.emplace(next_id++,
                            Connection{fd, peer.pid, {}, Clock::now() + kReadTimeout, false});
      }
    }

    for (std::size_t i = 2; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      auto it = connections.find(ids[i - 2]);
      Connection& c = it->second;
      char buffer[65536];
      const ssize_t n = ::recv(c.fd, buffer, sizeof(buffer), 0);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n <= 0) {
        drop(it);
        continue;
      }
      c.reader.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
      if (c.reader.state() == MessageReader::State::too_large) {
        drop(it);
        continue;
      }
      if (c.reader.state() != MessageReader::State::complete) continue;
      Message message = c.reader.take();
      if (message.tag != kHandoverTag) {
        answer(c.fd);
        drop(it);
        continue;
      }
      c.awaiting_answer = true;
      log::debug(kLogTarget, "hand-over from process " + std::to_string(c.pid));
      const std::uint64_t id = it->first;
      deliver(decode_handover_text(message.data), [weak, id] {
        auto shared = weak.lock();
        if (!shared) return;
        {
          std::lock_guard<std::mutex> lock(shared->mutex);
          if (shared->stopping) return;
          shared->answered.push_back(id);
          // Under the lock: once stopping is set, the pipe may be closed.
          shared->wake();
        }
      });
    }

    const auto now = Clock::now();
    for (auto it = connections.begin(); it != connections.end();) {
      it = !it->second.awaiting_answer && it->second.deadline <= now ? drop(it) : std::next(it);
    }
  }
  for (auto& [id, c] : connections) ::close(c.fd);
}

}  // namespace framework::single_instance
