#include "framework/tasks/async_runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(AsyncRuntime, RunsTasksOnWorkersAndReturnsAtOnce) {
  std::promise<std::thread::id> ran_on;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  framework::tasks::spawn([&ran_on, released] {
    ran_on.set_value(std::this_thread::get_id());
    released.wait();
  });
  // The task is still blocked, so spawn did not wait for it.
  auto id = ran_on.get_future();
  ASSERT_EQ(id.wait_for(10s), std::future_status::ready);
  EXPECT_NE(id.get(), std::this_thread::get_id());
  release.set_value();
  framework::tasks::wait_until_idle();
}

TEST(AsyncRuntime, OverlappingTasksRunAtTheSameTime) {
  // Each task waits for the other to have started: a runtime that ran them one after the
  // other would never finish either.
  constexpr int kTasks = 4;
  std::atomic<int> started{0};
  std::atomic<int> finished{0};
  for (int i = 0; i < kTasks; ++i) {
    framework::tasks::spawn([&] {
      ++started;
      const auto deadline = std::chrono::steady_clock::now() + 10s;
      while (started.load() < kTasks && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
      if (started.load() == kTasks) ++finished;
    });
  }
  framework::tasks::wait_until_idle();
  EXPECT_EQ(finished.load(), kTasks);
  // Idle workers take later tasks too.
  std::atomic<int> later{0};
  for (int i = 0; i < 16; ++i) framework::tasks::spawn([&] { ++later; });
  framework::tasks::wait_until_idle();
  EXPECT_EQ(later.load(), 16);
}

}  // namespace
