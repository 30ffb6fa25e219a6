// Menu items and menus, for tray icons. A pick of any item reaches every menu-event handler of
// the application with the item's id.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/base/result.h"
#include "framework/core/runtime.h"

namespace framework::core {

class AppHandle;
struct AppCore;

struct MenuEvent {
  std::string id;
};
using MenuEventHandler = std::function<void(const AppHandle& app, const MenuEvent& event)>;

// A runtime object that is released when the last holder lets go.
class MenuResource;

class MenuItem {
 public:
  // A plain text item. Errors read "menu error: " and the runtime's text.
  static Result<MenuItem> with_id(const AppHandle& app, std::string id, std::string text,
                                  bool enabled, std::optional<std::string> accelerator);
  const std::string& id() const { return id_; }

 private:
  friend class Menu;
  MenuItem(std::string id, std::shared_ptr<MenuResource> resource)
      : id_(std::move(id)), resource_(std::move(resource)) {}
  std::string id_;
  std::shared_ptr<MenuResource> resource_;
};

class Menu {
 public:
  // The items in order, top to bottom. Errors read "menu error: " and the runtime's text.
  static Result<Menu> with_items(const AppHandle& app, const std::vector<const MenuItem*>& items);

 private:
  friend class TrayIcon;
  friend class TrayIconBuilder;
  explicit Menu(std::shared_ptr<MenuResource> resource) : resource_(std::move(resource)) {}
  MenuId runtime_id() const;
  std::shared_ptr<MenuResource> resource_;
};

// The application's menu-event handlers; part of the core.
class MenuEvents {
 public:
  void add(MenuEventHandler handler);
  void deliver(const AppHandle& app, const MenuEvent& event);

 private:
  std::mutex mutex_;
  std::vector<MenuEventHandler> handlers_;
};

}  // namespace framework::core
