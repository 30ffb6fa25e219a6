/*
 * Decides at start-up whether this launch serves later launches or hands over to one already
 * running. initialize races for an exclusive flock on a per-identifier file in the user runtime
 * directory: the winner opens the hand-over listener, while a loser connects, sends its working
 * directory and arguments, and ends once acknowledged. The listener starts only at the Ready run
 * event and passes each hand-over to the main thread through the runtime; release, called at Exit
 * and from the destructor, stops the listener and gives up the lock.
 */
#include "framework/single_instance/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "framework/base/fatal.h"
#include "framework/base/process_args.h"
#include "framework/core/app.h"
#include "framework/core/runtime.h"
#include "framework/log/log.h"
#include "framework/path/os_error.h"
#include "framework/path/runtime_dir.h"
#include "framework/single_instance/handover_client.h"
#include "framework/single_instance/handover_message.h"
#include "framework/single_instance/handover_text.h"
#include "framework/text/unicode_text.h"

namespace framework::single_instance {

namespace {

constexpr const char* kLogTarget = "framework::single_instance";
// A holder of the lock may still be starting: its socket follows the lock within moments.
constexpr std::chrono::seconds kConnectRetry{2};
constexpr std::chrono::milliseconds kRetryPause{10};
// How long a running instance may take to handle a hand-over, its own start included; a
// launch that has not been answered by then ends with the hand-over's error.
constexpr std::chrono::seconds kAnswerTimeout{30};

// On ERANGE the buffer doubles from 4096 to 8192 and on up to 2 MiB, the last size tried, before
// the function gives up with an empty text; a directory that is not valid UTF-8 is also sent as
// empty.
std::string working_directory_text() {
  std::vector<char> buffer(4096);
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size())) break;
    if (errno != ERANGE || buffer.size() > (1u << 20)) return "";
    buffer.resize(buffer.size() * 2);
  }
  std::string dir(buffer.data());
  return text::is_valid_utf8(dir) ? dir : "";
}

}  // namespace

SingleInstance::SingleInstance(Callback callback) : callback_(std::move(callback)) {}

SingleInstance::SingleInstance(Callback callback, std::vector<std::string> args)
    : callback_(std::move(callback)), args_(std::move(args)) {}

SingleInstance::~SingleInstance() {
  release();
}

Status SingleInstance::initialize(core::AppHandle& app) {
  // Without a place for the lock and the socket, this launch runs on its own.
  Result<std::string> dir = path::user_runtime_dir();
  if (!dir) {
    log::warn(kLogTarget, "no single-instance hand-over: " + dir.error());
    return {};
  }
  // Both paths are built from the app identifier, so launches that share an identifier share the
  // lock and the socket.
  const std::string base = *dir + "/" + app.context().config.identifier;
  const std::string lock_path = base + "-sim";
  const std::string socket_path = base + "-siw";
  lock_fd_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock_fd_ < 0) {
    log::warn(kLogTarget,
              "no single-instance hand-over: " + lock_path + ": " + path::os_error_text(errno));
    return {};
  }

  using Clock = std::chrono::steady_clock;
  // This deadline is set once for the whole launch, whereas the connect deadline below is renewed
  // after each unanswered hand-over.
  const auto answer_deadline = Clock::now() + kAnswerTimeout;
  auto deadline = Clock::now() + kConnectRetry;
  for (;;) {
    // LOCK_NB makes a held lock fall through to connecting instead of waiting for the holder to
    // exit.
    if (::flock(lock_fd_, LOCK_EX | LOCK_NB) == 0) {
      Result<std::unique_ptr<single_instance::HandoverListener>> listener =
          single_instance::HandoverListener::listen(socket_path);
      if (!listener) {
        log::warn(kLogTarget, "no single-instance hand-over: " + listener.error());
        return {};
      }
      listener_ = std::move(listener).value();
      return {};
    }
    if (const int connection = single_instance::connect_to_listener(socket_path); connection >= 0) {
      Result<single_instance::Answer> answer = hand_over(app, connection, answer_deadline);
      // hand_over returns only on failure or on an unanswered close; an acknowledged hand-over
      // ends the process inside it.
      if (!answer) return std::move(answer).take_error();
      // Quitting: its lock goes with it, and this launch becomes the instance with its own
      // arguments rather than lose them.
      log::info(kLogTarget, "the running instance closed without taking the hand-over");
      if (Clock::now() >= answer_deadline) return make_error("the running instance did not answer");
      deadline = Clock::now() + kConnectRetry;
      continue;
    }
    // While there is no socket to connect to, the loop retries every 10 ms for about 2 seconds,
    // around 200 tries.
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(kRetryPause);
  }
  log::warn(kLogTarget, "another instance holds " + lock_path +
                            " but does not answer; this launch runs as an instance of its own");
  return {};
}

Result<single_instance::Answer> SingleInstance::hand_over(
    core::AppHandle& app, int connection, std::chrono::steady_clock::time_point deadline) {
  // This check runs before anything is sent, so the arguments go only to a listener that passes
  // check_server_user.
  if (Status checked = single_instance::check_server_user(connection); !checked) {
    ::close(connection);
    return std::move(checked).take_error();
  }
  const std::string text = single_instance::encode_handover_text(
      working_directory_text(), args_ ? *args_ : base::process_args());
  Result<single_instance::Answer> answer = single_instance::send_and_wait(
      connection, single_instance::encode_message(single_instance::kHandoverTag, text), deadline);
  if (!answer || *answer == single_instance::Answer::closed_unanswered) return answer;
  // This is reached only with an acknowledgement: the app cleans up, and then the process ends
  // with status 0.
  app.cleanup_before_exit();
  base::end_process(0);
}

void SingleInstance::on_run_event(core::AppHandle& app, const core::RunEvent& event) {
  if (event.kind() == core::RunEvent::Kind::Ready && listener_) {
    core::Runtime* runtime = &app.runtime();
    // The lambda captures a weak handle and a copy of the callback, because a hand-over may arrive
    // after the app is gone.
    listener_->start([runtime, weak = app.weak(), callback = callback_](
                         single_instance::Handover handover, std::function<void()> acknowledge) {
      runtime->post([weak, callback, handover = std::move(handover),
                     acknowledge = std::move(acknowledge)]() mutable {
        if (std::optional<core::AppHandle> handle = weak.lock(); handle && callback) {
          callback(*handle, std::move(handover.args), std::move(handover.working_directory));
        }
        // The acknowledgement is sent even when the app is gone or there is no callback, and only
        // after the callback has run, so the later launch ends once its arguments were handled.
        acknowledge();
      });
    });
  } else if (event.kind() == core::RunEvent::Kind::Exit) {
    release();
  }
}

void SingleInstance::release() {
  // release can run more than once, because it resets the listener and sets lock_fd_ to -1; the
  // destructor's call after Exit therefore does nothing more.
  if (listener_) listener_->stop();
  listener_.reset();
  if (lock_fd_ >= 0) ::close(lock_fd_);
  lock_fd_ = -1;
}

}  // namespace framework::single_instance
