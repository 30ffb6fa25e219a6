/*
 * Finds the web-view module's one exported function and calls it with a host whose logging hooks
 * forward to the framework's log, handing the caller ownership of the Windows it makes.
 */
#include "runtime/gtk/web_views_module.h"

#include <string>
#include <utility>

#include "framework/base/shared_library.h"
#include "framework/log/log.h"
#include "runtime/gtk/web_views_host.h"

namespace runtime::gtk {
namespace {

void log_error(std::string_view target, std::string_view message) {
  framework::log::error(target, message);
}

void log_warn(std::string_view target, std::string_view message) {
  framework::log::warn(target, message);
}

void log_info(std::string_view target, std::string_view message) {
  framework::log::info(target, message);
}

}  // namespace

framework::Result<std::unique_ptr<framework::core::Windows>> load_web_views() {
  // A missing module or symbol comes back as the loader's error, unchanged, and nothing is called.
  framework::Result<MakeWindows> make = framework::base::load_entry<MakeWindows>(
      BRM_WEB_VIEWS_MODULE, kMakeWindowsSymbol, "web-view module");
  if (!make) return std::move(make).take_error();
  WebViewsHost host;
  host.log_error = &log_error;
  host.log_warn = &log_warn;
  host.log_info = &log_info;
  return std::unique_ptr<framework::core::Windows>((*make)(host));
}

}  // namespace runtime::gtk
