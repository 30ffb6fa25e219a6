// A menu or menu item of the runtime, released when its last holder lets go. Private to the
// framework core.
#pragma once

#include <cstdint>

#include "framework/core/runtime.h"

namespace framework::core {

class MenuResource {
 public:
  enum class Kind : std::uint8_t { item, menu };
  MenuResource(Runtime& runtime, Kind kind, std::uint64_t id)
      : runtime_(runtime), kind_(kind), id_(id) {}
  MenuResource(const MenuResource&) = delete;
  MenuResource& operator=(const MenuResource&) = delete;
  // Released on the main thread, wherever the last holder was.
  ~MenuResource() {
    Runtime& runtime = runtime_;
    auto release = [&runtime, kind = kind_, id = id_] {
      if (kind == Kind::item) {
        runtime.release_menu_item(id);
      } else {
        runtime.release_menu(id);
      }
    };
    if (runtime.is_main_thread()) {
      release();
    } else {
      runtime.post(release);
    }
  }
  std::uint64_t id() const { return id_; }

 private:
  Runtime& runtime_;
  Kind kind_;
  std::uint64_t id_;
};

}  // namespace framework::core
