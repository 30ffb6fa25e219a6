#include "src/tray_menu.h"

#include <array>
#include <optional>
#include <utility>

#include "src/call_control.h"
#include "src/update_task.h"
#include "src/window_operations.h"

namespace brm {

namespace {

struct TrayItem {
  std::string_view id;
  std::string_view text;
};

constexpr std::array<TrayItem, 8> kTrayItems{{
    {"show", "Show Brindlemarsh"},
    {"mute_call", "Mute microphone"},
    {"unmute_call", "Unmute microphone"},
    {"end_call", "End call"},
    {"check_updates", "Check for updates\u2026"},
    {"open_logs", "Open log folder\u2026"},
    {"devtools", "Developer tools"},
    {"quit", "Quit"},
}};

}  // namespace

std::vector<std::string_view> tray_menu_layout(bool diagnostics, bool call_active,
                                               bool call_muted) {
  std::vector<std::string_view> row{"show"};
  if (call_active) {
    row.push_back(call_muted ? "unmute_call" : "mute_call");
    row.push_back("end_call");
  }
  if (!diagnostics) row.push_back("check_updates");
  row.push_back("open_logs");
  if (diagnostics) row.push_back("devtools");
  row.push_back("quit");
  return row;
}

std::string_view tray_item_text(std::string_view id) {
  for (const TrayItem& item : kTrayItems)
    if (item.id == id) return item.text;
  return {};
}

framework::Result<framework::core::Menu> build_tray_menu(
    const framework::core::AppHandle& app, const std::vector<std::string_view>& created,
    const std::vector<std::string_view>& shown) {
  std::vector<framework::core::MenuItem> items;
  items.reserve(created.size());
  for (std::string_view id : created) {
    framework::Result<framework::core::MenuItem> item = framework::core::MenuItem::with_id(
        app, std::string(id), std::string(tray_item_text(id)), true, std::nullopt);
    if (!item) return std::move(item).take_error();
    items.push_back(std::move(item).value());
  }
  std::vector<const framework::core::MenuItem*> in_order;
  in_order.reserve(shown.size());
  for (std::string_view id : shown)
    for (const framework::core::MenuItem& item : items)
      if (item.id() == id) in_order.push_back(&item);
  return framework::core::Menu::with_items(app, in_order);
}

void handle_menu_event(const framework::core::AppHandle& app,
                       const framework::core::MenuEvent& event) {
  const std::string& id = event.id;
  if (id == "show") {
    (void)focus_main_window(app);
  } else if (id == "mute_call" || id == "unmute_call") {
    (void)dispatch_call_control_event(app, "toggle-mute");
  } else if (id == "end_call") {
    (void)dispatch_call_control_event(app, "end-call");
  } else if (id == "check_updates") {
    spawn_update_check(app);
  } else if (id == "open_logs") {
    (void)open_log_directory(app);
  } else if (id == "devtools") {
    toggle_main_devtools(app);
  } else if (id == "quit") {
    app.exit(0);
  }
}

}  // namespace brm
