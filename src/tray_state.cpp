#include "src/tray_state.h"

#include "framework/json/typed_reader.h"
#include "src/tray_menu.h"

namespace brm {

namespace {

constexpr const char* kPayloadType = "struct TrayCallStatePayload";
constexpr const char* kPayloadLength = "struct TrayCallStatePayload with 2 elements";
constexpr const char* kPoisoned = "tray state lock poisoned";

framework::Result<bool> read_bool(const framework::json::Value& value) {
  if (const bool* b = value.if_bool()) return *b;
  return framework::make_error(framework::json::invalid_type(value, "a boolean"));
}

// Stores `value` unless an earlier holder left the lock poisoned.
framework::Status store(framework::base::PoisonMutex<bool>& flag, bool value) {
  auto guard = flag.lock();
  if (guard.poisoned()) return framework::make_error(kPoisoned);
  *guard = value;
  return {};
}

bool read_back(framework::base::PoisonMutex<bool>& flag) {
  auto guard = flag.lock();
  return guard.poisoned() ? false : *guard;
}

}  // namespace

framework::Result<TrayCallStatePayload> parse_tray_call_state_payload_object(
    const framework::json::Object& object) {
  // The object's members are kept in byte order of their keys, so "active" comes first.
  std::optional<bool> active;
  std::optional<bool> muted;
  for (const auto& [key, value] : object) {
    std::optional<bool>* field = key == "active" ? &active : key == "muted" ? &muted : nullptr;
    if (!field) continue;
    if (field->has_value()) return framework::make_error(framework::json::duplicate_field(key));
    framework::Result<bool> b = read_bool(value);
    if (!b) return std::move(b).take_error();
    *field = *b;
  }
  if (!active) return framework::make_error(framework::json::missing_field("active"));
  if (!muted) return framework::make_error(framework::json::missing_field("muted"));
  return TrayCallStatePayload{*active, *muted};
}

framework::Result<TrayCallStatePayload> parse_tray_call_state_payload_array(
    const framework::json::Array& array) {
  if (array.empty())
    return framework::make_error(framework::json::invalid_length(0, kPayloadLength));
  framework::Result<bool> active = read_bool(array[0]);
  if (!active) return std::move(active).take_error();
  if (array.size() == 1)
    return framework::make_error(framework::json::invalid_length(1, kPayloadLength));
  framework::Result<bool> muted = read_bool(array[1]);
  if (!muted) return std::move(muted).take_error();
  if (array.size() > 2) {
    return framework::make_error(
        framework::json::invalid_length(array.size(), "fewer elements in array"));
  }
  return TrayCallStatePayload{*active, *muted};
}

framework::Result<TrayCallStatePayload> parse_tray_call_state_payload(
    const framework::json::Value& value) {
  if (const framework::json::Object* object = value.if_object())
    return parse_tray_call_state_payload_object(*object);
  if (const framework::json::Array* array = value.if_array())
    return parse_tray_call_state_payload_array(*array);
  return framework::make_error(framework::json::invalid_type(value, kPayloadType));
}

framework::Status desktop_sync_tray_call_state(TrayState& controller,
                                               const TrayCallStatePayload& state) {
  if (framework::Status stored = store(controller.call_active, state.active); !stored)
    return stored;
  if (framework::Status stored = store(controller.call_muted, state.muted); !stored) return stored;
  // The menu follows what the flags now hold, not the report.
  const bool active = read_back(controller.call_active);
  const bool muted = read_back(controller.call_muted);
  const std::vector<std::string_view> row = tray_menu_layout(controller.diagnostics, active, muted);
  framework::Result<framework::core::Menu> menu =
      build_tray_menu(controller.tray.app_handle(), row, row);
  if (!menu) return std::move(menu).take_error();
  return controller.tray.set_menu(*menu);
}

}  // namespace brm
