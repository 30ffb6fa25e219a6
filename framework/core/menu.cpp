#include "framework/core/menu.h"

#include <utility>

#include "framework/core/app_core.h"
#include "framework/core/menu_resource.h"

namespace framework::core {

namespace {
Error menu_error(std::string text) {
  return make_error("menu error: " + std::move(text));
}
}  // namespace

Result<MenuItem> MenuItem::with_id(const AppHandle& app, std::string id, std::string text,
                                   bool enabled, std::optional<std::string> accelerator) {
  MenuItemSettings settings{id, std::move(text), enabled, std::move(accelerator)};
  std::weak_ptr<AppCore> weak = app.core_;
  auto on_activate = [weak, id] {
    if (auto core = weak.lock()) {
      AppHandle handle = AppCore::handle_of(core);
      core->menu_events.deliver(handle, MenuEvent{id});
    }
  };
  Runtime& runtime = app.runtime();
  Result<std::uint64_t> created = on_main_thread<Result<std::uint64_t>>(
      runtime, [&] { return runtime.create_menu_item(settings, on_activate); });
  if (!created) return menu_error(created.error());
  return MenuItem(std::move(id),
                  std::make_shared<MenuResource>(runtime, MenuResource::Kind::item, *created));
}

Result<Menu> Menu::with_items(const AppHandle& app, const std::vector<const MenuItem*>& items) {
  std::vector<MenuItemId> ids;
  ids.reserve(items.size());
  for (const MenuItem* item : items) ids.push_back(item->resource_->id());
  Runtime& runtime = app.runtime();
  Result<std::uint64_t> created =
      on_main_thread<Result<std::uint64_t>>(runtime, [&] { return runtime.create_menu(ids); });
  if (!created) return menu_error(created.error());
  return Menu(std::make_shared<MenuResource>(runtime, MenuResource::Kind::menu, *created));
}

MenuId Menu::runtime_id() const {
  return resource_->id();
}

void MenuEvents::add(MenuEventHandler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  handlers_.push_back(std::move(handler));
}

void MenuEvents::deliver(const AppHandle& app, const MenuEvent& event) {
  std::vector<MenuEventHandler> handlers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    handlers = handlers_;
  }
  for (const MenuEventHandler& handler : handlers) handler(app, event);
}

}  // namespace framework::core
