// The test runtime's system-wide shortcuts.
#include <utility>

#include "runtime/test/test_runtime.h"

namespace runtime::test {

namespace {
std::string hotkey_text(const framework::core::Hotkey& hotkey) {
  std::string text;
  auto add = [&](framework::core::HotkeyModifier m, const char* name) {
    if (hotkey.modifiers & static_cast<std::uint8_t>(m)) text += std::string(name) + "+";
  };
  add(framework::core::HotkeyModifier::control, "control");
  add(framework::core::HotkeyModifier::shift, "shift");
  add(framework::core::HotkeyModifier::alt, "alt");
  add(framework::core::HotkeyModifier::super, "super");
  return text + hotkey.key;
}
}  // namespace

framework::Result<framework::core::HotkeyId> TestRuntime::register_hotkey(
    const framework::core::Hotkey& hotkey,
    std::function<void(framework::core::HotkeyState)> on_event) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Recorded as "register_hotkey <text>", so fail can target one combination; an injected failure
  // registers nothing and uses no id.
  if (auto failure = record("register_hotkey", hotkey_text(hotkey)))
    return framework::make_error(*failure);
  framework::core::HotkeyId id = next_object_id_++;
  hotkeys_[id] = HotkeyRecord{hotkey, std::move(on_event)};
  return id;
}

framework::Status TestRuntime::unregister_hotkey(framework::core::HotkeyId hotkey) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = hotkeys_.find(hotkey);
  // An unknown id records a bare "unregister_hotkey"; injected failures are checked before the id,
  // so they win over "no such hot key".
  if (auto failure =
          record("unregister_hotkey", it == hotkeys_.end() ? "" : hotkey_text(it->second.hotkey)))
    return framework::make_error(*failure);
  if (it == hotkeys_.end()) return framework::make_error("no such hot key");
  hotkeys_.erase(it);
  return {};
}

bool TestRuntime::hotkey_event(const framework::core::Hotkey& hotkey,
                               framework::core::HotkeyState state) {
  std::function<void(framework::core::HotkeyState)> on_event;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // The handler is copied out and called after the lock is released; when several records match,
    // the one with the highest id wins.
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
  // In id order, so the oldest registration comes first.
  for (const auto& [id, record] : hotkeys_) out.push_back(hotkey_text(record.hotkey));
  return out;
}

}  // namespace runtime::test
