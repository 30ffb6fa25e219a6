/*
 * Passes the module's log records to the host's callbacks, which use_host copies in; a level whose
 * callback is empty, as every level is before use_host runs, drops its records silently.
 */
#include "runtime/webkit/host_log.h"

namespace runtime::webkit {
namespace {

runtime::gtk::WebViewsHost g_host;

}  // namespace

void use_host(const runtime::gtk::WebViewsHost& host) {
  g_host = host;
}

void log_error(std::string_view target, std::string_view message) {
  if (g_host.log_error) g_host.log_error(target, message);
}

void log_warn(std::string_view target, std::string_view message) {
  if (g_host.log_warn) g_host.log_warn(target, message);
}

void log_info(std::string_view target, std::string_view message) {
  if (g_host.log_info) g_host.log_info(target, message);
}

}  // namespace runtime::webkit
