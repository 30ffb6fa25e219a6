#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

#include "framework/core/app.h"
#include "framework/single_instance/handover_client.h"
#include "framework/single_instance/handover_listener.h"
#include "framework/single_instance/handover_message.h"
#include "framework/single_instance/handover_text.h"
#include "framework/single_instance/single_instance.h"
#include "runtime/test/test_runtime.h"
#include "tests/support/temp_environment.h"

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using framework::single_instance::Answer;
using framework::single_instance::connect_to_listener;
using framework::single_instance::encode_message;
using framework::single_instance::Handover;
using framework::single_instance::HandoverListener;
using framework::single_instance::send_and_wait;
using runtime::test::test_runtime;
using ::testing::ElementsAre;

const std::string kText = "/home/a|/usr/bin/b|brindlemarsh://open/x\0"s;

// Sends on a fresh connection; the answer of the whole exchange.
framework::Result<Answer> send(const std::string& path, std::string_view bytes,
                               std::chrono::milliseconds timeout = 5s) {
  const int fd = connect_to_listener(path);
  if (fd < 0) return framework::make_error("no listener");
  return send_and_wait(fd, bytes, std::chrono::steady_clock::now() + timeout);
}

class ListenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_ / "app-siw";
    auto listener = HandoverListener::listen(path_);
    ASSERT_TRUE(listener.ok()) << listener.error();
    listener_ = std::move(listener).value();
  }
  // Hand-overs are answered at once, as they arrive.
  void start_answering() {
    listener_->start([this](Handover handover, std::function<void()> acknowledge) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        delivered_.push_back(std::move(handover));
      }
      acknowledge();
    });
  }
  std::vector<Handover> delivered() {
    std::lock_guard<std::mutex> lock(mutex_);
    return delivered_;
  }

  test_support::TempDir dir_;
  std::string path_;
  std::unique_ptr<HandoverListener> listener_;
  std::mutex mutex_;
  std::vector<Handover> delivered_;
};

TEST_F(ListenerTest, AHandOverIsDeliveredDecodedAndAnsweredOtherTagsOnlyAnswered) {
  start_answering();
  EXPECT_EQ(send(path_, encode_message(1542, kText)).value(), Answer::acknowledged);
  EXPECT_EQ(send(path_, encode_message(1543, kText)).value(), Answer::acknowledged);
  EXPECT_THAT(delivered(),
              ElementsAre(Handover{"/home/a", {"/usr/bin/b", "brindlemarsh://open/x"}}));
}

TEST_F(ListenerTest, PeersWaitInTheBacklogUntilItStartsAndTheAnswerFollowsTheHandling) {
  std::promise<std::function<void()>> held;
  auto sent =
      std::async(std::launch::async, [&] { return send(path_, encode_message(1542, kText)); });
  EXPECT_EQ(sent.wait_for(200ms), std::future_status::timeout);
  listener_->start(
      [&](Handover, std::function<void()> acknowledge) { held.set_value(acknowledge); });
  std::function<void()> acknowledge = held.get_future().get();
  EXPECT_EQ(sent.wait_for(200ms), std::future_status::timeout);  // not handled yet
  acknowledge();
  EXPECT_EQ(sent.get().value(), Answer::acknowledged);
}

TEST_F(ListenerTest, ASilentOrOversizedPeerHoldsNoOneUp) {
  start_answering();
  const int silent = connect_to_listener(path_);
  ASSERT_GE(silent, 0);
  const int half = connect_to_listener(path_);
  ASSERT_GE(half, 0);
  ASSERT_EQ(::send(half, "\x06\x06\0\0", 4, 0), 4);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(send(path_, encode_message(1542, kText)).value(), Answer::acknowledged);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
  EXPECT_EQ(send(path_, "\x06\x06\0\0\0\0\0\0\xFF\xFF\xFF\xFF"s).value(),
            Answer::closed_unanswered);
  EXPECT_EQ(delivered().size(), 1u);
  ::close(silent);
  ::close(half);
}

TEST_F(ListenerTest, StopRemovesTheSocketAndLaterAnswersGoNowhere) {
  std::promise<std::function<void()>> held;
  listener_->start(
      [&](Handover, std::function<void()> acknowledge) { held.set_value(acknowledge); });
  auto sent =
      std::async(std::launch::async, [&] { return send(path_, encode_message(1542, kText)); });
  std::function<void()> acknowledge = held.get_future().get();
  listener_->stop();
  EXPECT_FALSE(std::filesystem::exists(path_));
  // What a later launch sees of an instance that quits while it handles the hand-over.
  EXPECT_EQ(sent.get().value(), Answer::closed_unanswered);
  acknowledge();  // after the stop: no effect, no crash
  EXPECT_LT(connect_to_listener(path_), 0);
}

TEST_F(ListenerTest, AFileLeftAtThePathIsReplaced) {
  listener_.reset();
  std::FILE* left = std::fopen(path_.c_str(), "w");
  std::fclose(left);
  auto listener = HandoverListener::listen(path_);
  ASSERT_TRUE(listener.ok()) << listener.error();
  listener_ = std::move(listener).value();
  start_answering();
  EXPECT_EQ(send(path_, encode_message(1542, kText)).value(), Answer::acknowledged);
}

TEST(SendTest, NoListenerAndNoAnswerAreTold) {
  test_support::TempDir dir;
  EXPECT_LT(connect_to_listener(dir / "none"), 0);
  auto listener = HandoverListener::listen(dir / "mute");  // never started: never reads
  ASSERT_TRUE(listener.ok());
  EXPECT_EQ(send(dir / "mute", encode_message(1542, kText), 300ms).error(),
            "the running instance did not answer");
}

TEST(SendTest, AServerOfAnotherUserIsRefusedBeforeAnythingIsSent) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to serve as another user";
  test_support::TempDir dir;
  ::chmod(dir.path().c_str(), 0777);
  const std::string path = dir / "other-siw";
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) _exit(1);
    auto listener = HandoverListener::listen(path);
    if (!listener.ok()) _exit(2);
    [[maybe_unused]] ssize_t n = ::write(ready[1], "r", 1);
    ::pause();
    _exit(0);
  }
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  const int fd = connect_to_listener(path);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(framework::single_instance::check_server_user(fd).error(),
            "the hand-over socket is served by user id 65534, not this user");
  ::close(fd);
  // Our own listener passes.
  auto own = HandoverListener::listen(dir / "own-siw");
  ASSERT_TRUE(own.ok());
  const int own_fd = connect_to_listener(dir / "own-siw");
  EXPECT_TRUE(framework::single_instance::check_server_user(own_fd).ok());
  ::close(own_fd);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

// The component on the test runtime: the callback runs on the main thread, the answer after it.
class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override { test_runtime().reset(); }

  framework::core::App build(std::function<void(std::vector<std::string>, std::string)> on_launch) {
    framework::core::AppBuilder builder;
    builder.component(std::make_unique<framework::single_instance::SingleInstance>(
        [on_launch](framework::core::AppHandle&, std::vector<std::string> args, std::string cwd) {
          on_launch(std::move(args), std::move(cwd));
        }));
    framework::core::AppContext context;
    context.config.identifier = "com.example.test";
    auto app = builder.build(std::move(context));
    EXPECT_TRUE(app.ok()) << app.error();
    return std::move(app).value();
  }

  test_support::TempDir runtime_dir_;
  test_support::ScopedEnv env_{"XDG_RUNTIME_DIR", runtime_dir_.path()};
};

TEST_F(SingleInstanceTest, TheFirstInstanceServesFromReadyAndReleasesAllAtExit) {
  std::thread::id handled_on;
  std::vector<std::string> args;
  framework::core::App app = build([&](std::vector<std::string> a, std::string cwd) {
    handled_on = std::this_thread::get_id();
    args = std::move(a);
    EXPECT_EQ(cwd, "/home/a");
  });
  const std::string socket = runtime_dir_ / "com.example.test-siw";
  const std::string lock = runtime_dir_ / "com.example.test-sim";
  ASSERT_TRUE(app.component<framework::single_instance::SingleInstance>()->serves_later_launches());
  const int other = ::open(lock.c_str(), O_RDWR);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);

  app.run_loop([](framework::core::AppHandle&, framework::core::RunEvent&) {});
  std::atomic<bool> done = false;
  auto sent = std::async(std::launch::async, [&] {
    framework::Result<Answer> status = send(socket, encode_message(1542, kText));
    done = true;
    return status;
  });
  while (!done) {
    test_runtime().drain();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(sent.get().value(), Answer::acknowledged);
  EXPECT_EQ(handled_on, std::this_thread::get_id());
  EXPECT_THAT(args, ElementsAre("/usr/bin/b", "brindlemarsh://open/x"));

  app.exit(0);
  test_runtime().drain();
  EXPECT_FALSE(std::filesystem::exists(socket));
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);
}

}  // namespace
