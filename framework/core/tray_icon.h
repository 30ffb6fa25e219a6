// Tray icons: an id, an optional picture, a tooltip, a menu and the handlers of its events.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/base/result.h"
#include "framework/core/app.h"
#include "framework/core/menu.h"
#include "framework/core/runtime.h"

namespace framework::core {

using TrayIconEventHandler = std::function<void(const AppHandle& app, const TrayIconEvent& event)>;

class TrayIcon {
 public:
  const std::string& id() const { return id_; }
  // The application the icon belongs to; its menus are made through it.
  AppHandle app_handle() const;
  // Replaces the icon's menu. Errors read "tray icon error: " and the runtime's text.
  Status set_menu(const Menu& menu) const;

 private:
  friend class TrayIconBuilder;
  TrayIcon(std::weak_ptr<AppCore> core, std::string id, TrayId runtime_id,
           std::shared_ptr<MenuResource> menu);

  // Weak: the icon is kept in the application's own state store.
  std::weak_ptr<AppCore> core_;
  std::string id_;
  TrayId runtime_id_;
  // The menu the icon shows, kept alive for as long as it is shown.
  std::shared_ptr<std::shared_ptr<MenuResource>> menu_;
};

class TrayIconBuilder {
 public:
  // The generated id: the process id, "-" and a per-process counter from 1.
  TrayIconBuilder();
  explicit TrayIconBuilder(std::string id) : id_(std::move(id)) {}

  TrayIconBuilder& icon(Image image);
  TrayIconBuilder& tooltip(std::string tooltip);
  TrayIconBuilder& menu(const Menu& menu);
  // The menu opens on a right-button release, and by default on a left-button release too.
  TrayIconBuilder& show_menu_on_left_click(bool show);
  TrayIconBuilder& on_menu_event(MenuEventHandler handler);
  TrayIconBuilder& on_tray_icon_event(TrayIconEventHandler handler);

  // Main thread only. Errors read "tray icon error: " and the runtime's text.
  Result<TrayIcon> build(const AppHandle& app);

 private:
  std::string id_;
  std::optional<Image> icon_;
  std::string tooltip_;
  std::shared_ptr<MenuResource> menu_;
  bool menu_on_left_click_ = true;
  MenuEventHandler on_menu_event_;
  TrayIconEventHandler on_tray_icon_event_;
};

}  // namespace framework::core
