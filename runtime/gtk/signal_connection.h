// One signal handler, a method of the object that connected it, disconnected when the
// connection goes: no handler outlives what it reaches, and no handler casts its user data.
#pragma once

#include <glib-object.h>

#include <memory>

namespace runtime::gtk {

class SignalConnection {
 public:
  // Connects `Method` of `owner` to `signal` of `instance`. The method takes the signal's
  // arguments after the instance and returns what the signal expects.
  template <auto Method, class Owner>
  static SignalConnection connect(gpointer instance, const char* signal, Owner* owner) {
    GCallback handler =
        reinterpret_cast<GCallback>(&Thunk<decltype(Method)>::template call<Method>);
    return SignalConnection(instance, g_signal_connect(instance, signal, handler, owner));
  }

 private:
  template <class Method>
  struct Thunk;
  template <class Owner, class R, class... Args>
  struct Thunk<R (Owner::*)(Args...)> {
    template <R (Owner::*Method)(Args...)>
    static R call(gpointer, Args... args, gpointer owner) {
      return (static_cast<Owner*>(owner)->*Method)(args...);
    }
  };

  // Weakly held: an instance finalised first has dropped its handlers already.
  struct Handler {
    Handler(gpointer instance, gulong handler_id) : id(handler_id) {
      g_weak_ref_init(&target, instance);
    }
    Handler(const Handler&) = delete;
    Handler& operator=(const Handler&) = delete;
    ~Handler() {
      g_autoptr(GObject) alive = static_cast<GObject*>(g_weak_ref_get(&target));
      if (alive) g_signal_handler_disconnect(alive, id);
      g_weak_ref_clear(&target);
    }
    GWeakRef target;
    gulong id;
  };

  SignalConnection(gpointer instance, gulong id)
      : handler_(std::make_unique<Handler>(instance, id)) {}

  std::unique_ptr<Handler> handler_;
};

}  // namespace runtime::gtk
