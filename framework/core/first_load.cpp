#include "framework/core/first_load.h"

#include "framework/core/app.h"
#include "framework/core/app_core.h"

namespace framework::core {

void FirstLoad::begin() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (state_ == State::not_begun) state_ = State::loading;
}

void FirstLoad::end() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    state_ = State::ended;
  }
  ended_.notify_all();
}

void FirstLoad::wait(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  ended_.wait_for(lock, limit, [this] { return state_ != State::loading; });
}

void AppHandle::wait_for_first_load() const {
  // A page that never settles holds the waiting work back only so long.
  constexpr std::chrono::seconds kLimit{15};
  core_->first_load.wait(kLimit);
}

}  // namespace framework::core
