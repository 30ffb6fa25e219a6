// A watch of a bus name, ended when it goes, so its handlers never run for an owner that is gone.
#pragma once

#include <gio/gio.h>

#include <utility>

namespace runtime::gtk {

class NameWatch {
 public:
  NameWatch() = default;
  // Takes the id g_bus_watch_name* gave.
  explicit NameWatch(guint id) : id_(id) {}
  NameWatch(NameWatch&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
  NameWatch& operator=(NameWatch&& other) noexcept {
    std::swap(id_, other.id_);
    return *this;
  }
  ~NameWatch() {
    if (id_ != 0) g_bus_unwatch_name(id_);
  }

 private:
  guint id_ = 0;
};

}  // namespace runtime::gtk
