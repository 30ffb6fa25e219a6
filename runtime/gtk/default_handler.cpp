#include "runtime/gtk/default_handler.h"

#include <gio/gio.h>

#include <string>

namespace runtime::gtk {

framework::Status launch_default_handler(std::string_view uri) {
  g_autoptr(GError) error = nullptr;
  // GIO picks the handler registered for the scheme (or the file's type) and starts it
  // directly, without a shell.
  if (!g_app_info_launch_default_for_uri(std::string(uri).c_str(), nullptr, &error)) {
    return framework::make_error(error ? std::string(error->message)
                                       : "failed to open " + std::string(uri));
  }
  return {};
}

}  // namespace runtime::gtk
