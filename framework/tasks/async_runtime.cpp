#include "framework/tasks/async_runtime.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "framework/base/fatal.h"

namespace framework::tasks {
namespace {

// Grows by one worker whenever a task arrives and none is idle, so tasks never wait for each
// other; idle workers stay for the next task.
class AsyncRuntime {
 public:
  void spawn(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(task));
    // More queued tasks than waiting workers: one more worker, so no task waits for another.
    if (queue_.size() > idle_) {
      std::thread([this] { work(); }).detach();
    } else {
      wake_.notify_one();
    }
  }

  void wait_until_idle() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
  }

 private:
  void work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      if (queue_.empty()) {
        ++idle_;
        wake_.wait(lock, [this] { return !queue_.empty(); });
        --idle_;
      }
      std::function<void()> task = std::move(queue_.front());
      queue_.pop_front();
      ++running_;
      lock.unlock();
      run(task);
      task = nullptr;  // its captures go before the runtime counts the task as done
      lock.lock();
      --running_;
      if (queue_.empty() && running_ == 0) done_.notify_all();
    }
  }

  static void run(std::function<void()>& task) {
    try {
      task();
    } catch (const std::exception& e) {
      base::fatal_error(std::string("a task of the async runtime failed: ") + e.what());
    } catch (...) {
      base::fatal_error("a task of the async runtime failed");
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<std::function<void()>> queue_;
  std::size_t idle_ = 0;
  std::size_t running_ = 0;
};

AsyncRuntime& shared_runtime() {
  // Never destroyed: detached workers may still run while static destructors do.
  static auto* runtime = new AsyncRuntime();
  return *runtime;
}

}  // namespace

void spawn(std::function<void()> task) {
  shared_runtime().spawn(std::move(task));
}

void wait_until_idle() {
  shared_runtime().wait_until_idle();
}

}  // namespace framework::tasks
