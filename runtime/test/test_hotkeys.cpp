// The test runtime's system-wide shortcuts.
#include <utility>

#include "runtime/test/test_runtime.h"

namespace framework::testing {

namespace {
std::string hotkey_text(const Hotkey& hotkey) {
  std::string text;
  auto add = [&](HotkeyModifier m, const char* name) {
    if (hotkey.modifiers & static_cast<std::uint8_t>(m)) text += std::string(name) + "+";
  };
  add(HotkeyModifier::control, "control");
  add(HotkeyModifier::shift, "shift");
  add(HotkeyModifier::alt, "alt");
  add(HotkeyModifier::super, "super");
  return text + hotkey.key;
}
}  // namespace

Result<HotkeyId> TestRuntime::register_hotkey(const Hotkey& hotkey,
                                              std::function<void(HotkeyState)> on_event) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (auto failure = record("register_hotkey", hotkey_text(hotkey))) return make_error(*failure);
  HotkeyId id = next_object_id_++;
  hotkeys_[id] = HotkeyRecord{hotkey, std::move(on_event)};
  return id;
}

Status TestRuntime::unregister_hotkey(HotkeyId hotkey) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = hotkeys_.find(hotkey);
  if (auto failure =
          record("unregister_hotkey", it == hotkeys_.end() ? "" : hotkey_text(it->second.hotkey)))
    return make_error(*failure);
  if (it == hotkeys_.end()) return make_error("no such hot key");
  hotkeys_.erase(it);
  return {};
}

bool TestRuntime::hotkey_event(const Hotkey& hotkey, HotkeyState state) {
  std::function<void(HotkeyState)> on_event;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (const auto& [id, record] : hotkeys_)
      if (record.hotkey.modifiers == hotkey.modifiers && record.hotkey.key == hotkey.key)
        on_event = record.on_event;
  }
  if (!on_event) return false;
  on_event(state);
  return true;
}

std::vector<std::string> TestRuntime::registered_hotkeys() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<std::string> out;
  for (const auto& [id, record] : hotkeys_) out.push_back(hotkey_text(record.hotkey));
  return out;
}

}  // namespace framework::testing
