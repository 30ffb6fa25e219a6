#include "runtime/webkit/host_log.h"

namespace runtime_webkit {
namespace {

runtime_gtk::WebViewsHost g_host;

}  // namespace

void use_host(const runtime_gtk::WebViewsHost& host) {
  g_host = host;
}

void log_error(std::string_view target, std::string_view message) {
  if (g_host.log_error) g_host.log_error(target, message);
}

}  // namespace runtime_webkit
