// A subscription to a D-Bus signal, unsubscribed when it goes, so no message reaches an owner
// that is gone.
#pragma once

#include <gio/gio.h>

#include <utility>

#include "runtime/gtk/object_ref.h"

namespace runtime::gtk {

class SignalSubscription {
 public:
  SignalSubscription() = default;
  // Takes the id g_dbus_connection_signal_subscribe gave on `bus`.
  SignalSubscription(GDBusConnection* bus, guint id)
      : bus_(ObjectRef<GDBusConnection>::add(bus)), id_(id) {}
  SignalSubscription(SignalSubscription&& other) noexcept
      : bus_(std::move(other.bus_)), id_(std::exchange(other.id_, 0)) {}
  SignalSubscription& operator=(SignalSubscription&& other) noexcept {
    std::swap(bus_, other.bus_);
    std::swap(id_, other.id_);
    return *this;
  }
  ~SignalSubscription() {
    if (id_ != 0) g_dbus_connection_signal_unsubscribe(bus_.get(), id_);
  }

 private:
  ObjectRef<GDBusConnection> bus_;
  guint id_ = 0;
};

}  // namespace runtime::gtk
