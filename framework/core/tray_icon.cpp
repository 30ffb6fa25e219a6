/*
 * Builds tray icons through the runtime and lets a built icon swap its menu. TrayIconBuilder
 * collects settings, and build then checks that it is on the main thread and asks the runtime for
 * the icon. The icon's event callback reaches the tray-event handler only while the application
 * core lives. After the icon is made, build adds the menu-event handler to the application's menu
 * events. TrayIcon keeps a weak link to the core and a shared slot holding the menu resource it
 * shows, which set_menu replaces once the runtime has accepted the new menu.
 */
#include "framework/core/tray_icon.h"

#include <unistd.h>

#include <atomic>
#include <utility>

#include "framework/base/fatal.h"
#include "framework/core/app_core.h"
#include "framework/core/menu_resource.h"

namespace framework::core {

namespace {
Error tray_error(std::string text) {
  return make_error("tray icon error: " + std::move(text));
}

// The process id plus a counter shared by every builder in the process, so a process with id 4242
// gives "4242-1", then "4242-2"; fetch_add keeps ids distinct even when builders are made on
// several threads.
std::string generated_tray_id() {
  static std::atomic<std::uint64_t> counter{1};
  return std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
}
}  // namespace

TrayIcon::TrayIcon(std::weak_ptr<AppCore> core, std::string id, TrayId runtime_id,
                   std::shared_ptr<MenuResource> menu)
    : core_(std::move(core)),
      id_(std::move(id)),
      runtime_id_(runtime_id),
      menu_(std::make_shared<std::shared_ptr<MenuResource>>(std::move(menu))) {}

AppHandle TrayIcon::app_handle() const {
  std::shared_ptr<AppCore> core = core_.lock();
  // Tray icons are kept in the application's own state store, so a dead core here means the handle
  // outlived its application.
  if (!core) base::fatal_error("a tray icon was used after its application ended");
  return AppCore::handle_of(std::move(core));
}

Status TrayIcon::set_menu(const Menu& menu) const {
  Runtime& runtime = app_handle().runtime();
  MenuId menu_id = menu.runtime_id();
  // set_tray_menu is main-thread only, so the call is routed through on_main_thread with copies of
  // the ids rather than `this`.
  Status set = on_main_thread<Status>(runtime, [&runtime, tray = runtime_id_, menu_id] {
    return runtime.set_tray_menu(tray, menu_id);
  });
  if (!set) return tray_error(set.error());
  *menu_ = menu.resource_;
  return {};
}

TrayIconBuilder::TrayIconBuilder() : id_(generated_tray_id()) {}

TrayIconBuilder& TrayIconBuilder::icon(Image image) {
  icon_ = image;
  return *this;
}
TrayIconBuilder& TrayIconBuilder::tooltip(std::string tooltip) {
  tooltip_ = std::move(tooltip);
  return *this;
}
TrayIconBuilder& TrayIconBuilder::menu(const Menu& menu) {
  menu_ = menu.resource_;
  return *this;
}
TrayIconBuilder& TrayIconBuilder::show_menu_on_left_click(bool show) {
  menu_on_left_click_ = show;
  return *this;
}
TrayIconBuilder& TrayIconBuilder::on_menu_event(MenuEventHandler handler) {
  on_menu_event_ = std::move(handler);
  return *this;
}
TrayIconBuilder& TrayIconBuilder::on_tray_icon_event(TrayIconEventHandler handler) {
  on_tray_icon_event_ = std::move(handler);
  return *this;
}

Result<TrayIcon> TrayIconBuilder::build(const AppHandle& app) {
  TrayIconSettings settings;
  settings.id = id_;
  settings.tooltip = tooltip_;
  settings.icon = icon_ ? &*icon_ : nullptr;
  const std::optional<Image>& window_icon = app.context().default_window_icon;
  settings.fallback_icon = window_icon ? &*window_icon : nullptr;
  settings.menu_on_left_click = menu_on_left_click_;

  std::weak_ptr<AppCore> weak = app.core_;
  TrayCallbacks callbacks;
  // The callback holds only a weak core, so the runtime's copy does not keep the application
  // alive; events after the application ends, or with no handler set, are dropped.
  callbacks.on_event = [weak, handler = on_tray_icon_event_](const TrayIconEvent& event) {
    auto core = weak.lock();
    if (!core || !handler) return;
    handler(AppCore::handle_of(core), event);
  };
  std::optional<MenuId> menu;
  if (menu_) menu = menu_->id();
  Runtime& runtime = app.runtime();
  // Checked before anything is created or registered, so a call from another thread leaves no menu
  // handler behind.
  if (!runtime.is_main_thread()) return tray_error("tray icons are made on the main thread");
  Result<TrayId> created = runtime.create_tray_icon(settings, menu, std::move(callbacks));
  if (!created) return tray_error(created.error());
  // Added only once the icon exists; the handler is moved out, so building again with the same
  // builder adds none. Like every menu-event handler, it receives picks from any menu of the
  // application.
  if (on_menu_event_) app.core_->menu_events.add(std::move(on_menu_event_));
  return TrayIcon(app.core_, id_, *created, menu_);
}

}  // namespace framework::core
