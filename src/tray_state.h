// The tray's call state: what the page last reported, the report's reader, and the command
// that stores a report and rebuilds the tray menu from it.
#pragma once

#include "framework/base/poison_mutex.h"
#include "framework/base/result.h"
#include "framework/core/tray_icon.h"
#include "framework/json/value.h"

namespace brm {

// Placed by `setup_app`; only `desktop_sync_tray_call_state` touches the two flags.
struct TrayState {
  framework::core::TrayIcon tray;
  bool diagnostics = false;
  framework::base::PoisonMutex<bool> call_active;
  framework::base::PoisonMutex<bool> call_muted;
};

// The page's report, argument "state".
struct TrayCallStatePayload {
  bool active = false;
  bool muted = false;
};

// The readers answer with the bare message ("missing field `active`", "invalid length 1, ...").
framework::Result<TrayCallStatePayload> parse_tray_call_state_payload_object(
    const framework::json::Object& object);
framework::Result<TrayCallStatePayload> parse_tray_call_state_payload_array(
    const framework::json::Array& array);
// An object or an array; any other value is the wrong type.
framework::Result<TrayCallStatePayload> parse_tray_call_state_payload(
    const framework::json::Value& value);

// The body of the command: stores the flags, then replaces the tray's menu.
framework::Status desktop_sync_tray_call_state(TrayState& controller,
                                               const TrayCallStatePayload& state);

}  // namespace brm
