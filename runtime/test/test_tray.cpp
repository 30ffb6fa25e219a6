// The test runtime's menus and tray icons.
#include <utility>

#include "runtime/test/test_runtime.h"

namespace runtime::test {

// Joins the items' ids with single spaces, so ids "open" and "quit" give "open quit" and no items
// give an empty string; this is the detail that create_menu and set_tray_menu record.
std::string TestRuntime::menu_detail(const std::vector<ItemPtr>& items) const {
  std::string detail;
  for (const ItemPtr& item : items) {
    if (!detail.empty()) detail += ' ';
    detail += item->settings.id;
  }
  return detail;
}

framework::Result<framework::core::MenuItemId> TestRuntime::create_menu_item(
    const framework::core::MenuItemSettings& settings, std::function<void()> on_activate) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // record is asked before anything changes, so a failure it returns creates no item and uses up
  // no id.
  if (auto failure = record("create_menu_item", settings.id))
    return framework::make_error(*failure);
  // Items, menus and trays draw from one counter, so no two objects of any kind get the same id.
  framework::core::MenuItemId id = next_object_id_++;
  menu_items_[id] =
      std::make_shared<MenuItemRecord>(MenuItemRecord{settings, std::move(on_activate)});
  return id;
}

framework::Result<framework::core::MenuId> TestRuntime::create_menu(
    const std::vector<framework::core::MenuItemId>& items) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The menu holds shared pointers, so releasing an item later keeps it alive inside menus already
  // made; live_menu_items counts only the unreleased ones.
  std::vector<ItemPtr> held;
  for (framework::core::MenuItemId item : items) {
    auto it = menu_items_.find(item);
    // An unknown item fails before record is called, so that attempt is never recorded.
    if (it == menu_items_.end()) return framework::make_error("no such menu item");
    held.push_back(it->second);
  }
  if (auto failure = record("create_menu", menu_detail(held)))
    return framework::make_error(*failure);
  framework::core::MenuId id = next_object_id_++;
  menus_[id] = std::move(held);
  return id;
}

void TestRuntime::release_menu_item(framework::core::MenuItemId item) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  menu_items_.erase(item);
}

void TestRuntime::release_menu(framework::core::MenuId menu) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  menus_.erase(menu);
}

framework::Result<framework::core::TrayId> TestRuntime::create_tray_icon(
    const framework::core::TrayIconSettings& settings, std::optional<framework::core::MenuId> menu,
    framework::core::TrayCallbacks callbacks) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (auto failure = record("create_tray_icon", settings.tooltip))
    return framework::make_error(*failure);
  // Unlike create_menu, record runs first here, so a call naming an unknown menu is recorded and
  // then fails.
  if (menu && !menus_.count(*menu)) return framework::make_error("no such menu");
  framework::core::TrayId id = next_object_id_++;
  // The icons are kept only as whether each was given.
  trays_[id] = Tray{settings.id,
                    settings.tooltip,
                    settings.icon != nullptr,
                    settings.fallback_icon != nullptr,
                    settings.menu_on_left_click,
                    menu,
                    std::move(callbacks)};
  return id;
}

framework::Status TestRuntime::set_tray_menu(framework::core::TrayId tray,
                                             std::optional<framework::core::MenuId> menu) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The detail is empty when no menu is given or the menu is unknown, and it is recorded before
  // the tray or the menu is checked.
  std::string detail = menu && menus_.count(*menu) ? menu_detail(menus_[*menu]) : "";
  if (auto failure = record("set_tray_menu", detail)) return framework::make_error(*failure);
  auto it = trays_.find(tray);
  if (it == trays_.end()) return framework::make_error("no such tray icon");
  if (menu && !menus_.count(*menu)) return framework::make_error("no such menu");
  it->second.menu = menu;
  return {};
}

std::vector<TestRuntime::Tray> TestRuntime::trays() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<Tray> out;
  for (const auto& [id, tray] : trays_) out.push_back(tray);
  return out;
}

// Takes no lock; every caller here already holds mutex_. The index counts trays in trays_'s
// iteration order, not by id.
const TestRuntime::Tray* TestRuntime::tray_at(std::size_t index) const {
  if (index >= trays_.size()) return nullptr;
  return &std::next(trays_.begin(), static_cast<std::ptrdiff_t>(index))->second;
}

std::vector<framework::core::MenuItemSettings> TestRuntime::tray_menu(std::size_t tray) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<framework::core::MenuItemSettings> out;
  const Tray* t = tray_at(tray);
  if (!t || !t->menu) return out;
  auto it = menus_.find(*t->menu);
  if (it == menus_.end()) return out;
  for (const ItemPtr& item : it->second) out.push_back(item->settings);
  return out;
}

bool TestRuntime::pick_tray_menu_item(const std::string& id, std::size_t tray) {
  std::function<void()> activate;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const Tray* t = tray_at(tray);
    if (!t || !t->menu) return false;
    auto it = menus_.find(*t->menu);
    if (it == menus_.end()) return false;
    // Without a break, when several items share an id the last one found wins.
    for (const ItemPtr& item : it->second)
      if (item->settings.id == id) activate = item->on_activate;
  }
  // The callback is a copy, so it stays valid if the item is released while it runs, and calling
  // it unlocked lets it call back into the runtime from another thread.
  if (!activate) return false;
  // Called outside the lock, as a toolkit's signal would arrive.
  activate();
  return true;
}

void TestRuntime::tray_icon_event(const framework::core::TrayIconEvent& event, std::size_t tray) {
  std::function<void(const framework::core::TrayIconEvent&)> on_event;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const Tray* t = tray_at(tray);
    if (!t) return;
    on_event = t->callbacks.on_event;
  }
  // The handler is copied out under the lock and run outside it, as with menu items; a tray with
  // no on_event is ignored.
  if (on_event) on_event(event);
}

std::size_t TestRuntime::live_menus() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return menus_.size();
}

std::size_t TestRuntime::live_menu_items() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return menu_items_.size();
}

}  // namespace runtime::test
