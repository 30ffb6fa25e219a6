// Whether the first page load of the program's first window is still under way, for work that
// must keep away from it: library loading on a worker holds the loader's lock, which the main
// thread then waits for while the page's web process is yet to start.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace framework::core {

class FirstLoad {
 public:
  // The first window's load is requested; later calls change nothing.
  void begin();
  // It finished or failed, or its window is gone.
  void end();
  // Returns once no first load is under way (at once before any began), or after `limit`.
  void wait(std::chrono::milliseconds limit);

 private:
  enum class State { not_begun, loading, ended };
  std::mutex mutex_;
  std::condition_variable ended_;
  State state_ = State::not_begun;
};

}  // namespace framework::core
