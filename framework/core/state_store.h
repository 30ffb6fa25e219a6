// The typed state store: one value per type, placed once, kept for the life of the application.
#pragma once

#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "framework/base/fatal.h"
#include "framework/base/type_name.h"

namespace framework::core {

class StateStore {
 public:
  // Placing a second value of a type is a programming fault, reported as a fatal error.
  template <class T>
  void manage(T value) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto [it, inserted] = values_.try_emplace(std::type_index(typeid(T)));
    if (!inserted) {
      base::fatal_error("state for type '" + base::type_name(typeid(T)) +
                        "' is already being managed");
    }
    it->second = std::make_shared<T>(std::move(value));
  }

  // The stored value, or null. Values never move once placed.
  template <class T>
  T* try_get() const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(std::type_index(typeid(T)));
    return it == values_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  template <class T>
  T& get() const {
    if (T* value = try_get<T>()) return *value;
    base::fatal_error("state not managed for type '" + base::type_name(typeid(T)) +
                      "'; use the builder's manage() before the value is used");
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace framework::core
