// A strong reference to a GObject kept by a C++ object; g_autoptr keeps those of a scope.
#pragma once

#include <glib-object.h>

#include <utility>

namespace runtime::gtk {

template <class T>
class ObjectRef {
 public:
  ObjectRef() = default;
  // Takes a reference the caller owns: pass it with g_steal_pointer.
  explicit ObjectRef(T* owned) : object_(owned) {}
  static ObjectRef add(T* object) { return ObjectRef(static_cast<T*>(g_object_ref(object))); }
  ObjectRef(ObjectRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ObjectRef& operator=(ObjectRef&& other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~ObjectRef() { g_clear_object(&object_); }

  T* get() const { return object_; }

 private:
  T* object_ = nullptr;
};

}  // namespace runtime::gtk
