#include "runtime/gtk/default_handler.h"

#include <gio/gio.h>

#include <string>

namespace runtime_gtk {

framework::Status launch_default_handler(std::string_view uri) {
  GError* error = nullptr;
  // GIO picks the handler registered for the scheme (or the file's type) and starts it
  // directly, without a shell.
  if (!g_app_info_launch_default_for_uri(std::string(uri).c_str(), nullptr, &error)) {
    std::string text = error ? error->message : "failed to open " + std::string(uri);
    g_clear_error(&error);
    return framework::make_error(std::move(text));
  }
  return {};
}

}  // namespace runtime_gtk
