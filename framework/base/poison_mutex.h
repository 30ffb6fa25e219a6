// A mutex around a value that is marked poisoned when an exception leaves a guarded scope, so
// later holders can tell that the value may be half-changed.
#pragma once

#include <exception>
#include <mutex>
#include <utility>

namespace framework::base {

template <class T>
class PoisonMutex {
 public:
  class Guard {
   public:
    Guard(Guard&&) = delete;
    ~Guard() {
      if (std::uncaught_exceptions() > exceptions_at_lock_) owner_->poisoned_ = true;
    }
    // True when an earlier holder ended abnormally; the value is still reachable.
    bool poisoned() const { return poisoned_at_lock_; }
    T& operator*() { return owner_->value_; }
    T* operator->() { return &owner_->value_; }

   private:
    friend class PoisonMutex;
    explicit Guard(PoisonMutex* owner)
        : owner_(owner),
          lock_(owner->mutex_),
          exceptions_at_lock_(std::uncaught_exceptions()),
          poisoned_at_lock_(owner->poisoned_) {}
    PoisonMutex* owner_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_at_lock_;
    bool poisoned_at_lock_;
  };

  PoisonMutex() = default;
  explicit PoisonMutex(T value) : value_(std::move(value)) {}
  PoisonMutex(PoisonMutex&& other) noexcept
      : value_(std::move(other.value_)), poisoned_(other.poisoned_) {}

  [[nodiscard]] Guard lock() { return Guard(this); }
  bool is_poisoned() const {
    std::lock_guard<std::mutex> l(mutex_);
    return poisoned_;
  }

 private:
  mutable std::mutex mutex_;
  T value_{};
  bool poisoned_ = false;
};

}  // namespace framework::base
