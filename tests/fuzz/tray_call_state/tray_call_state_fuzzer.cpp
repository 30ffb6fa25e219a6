// Any bytes as the page's call-state report: the reader never crashes, and what it accepts is
// exactly an object with boolean "active" and "muted" or an array of two booleans.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/json/reader.h"
#include "src/tray_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto value = framework::json::parse(text);
  if (!value.ok()) return 0;
  auto payload = brm::parse_tray_call_state_payload(*value);
  if (!payload.ok()) {
    if (payload.error().empty()) std::abort();
    return 0;
  }
  const framework::json::Value* active = nullptr;
  const framework::json::Value* muted = nullptr;
  if (const auto* array = value->if_array()) {
    if (array->size() != 2) std::abort();
    active = &(*array)[0];
    muted = &(*array)[1];
  } else {
    active = value->find("active");
    muted = value->find("muted");
  }
  if (!active || !muted || !active->if_bool() || !muted->if_bool()) std::abort();
  if (*active->if_bool() != payload->active || *muted->if_bool() != payload->muted) std::abort();
  return 0;
}
