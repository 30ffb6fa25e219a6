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

}  // namespace runtime::webkit
