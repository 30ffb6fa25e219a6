// The loading program's log, for the module's few records.
#pragma once

#include <string_view>

#include "runtime/gtk/web_views_host.h"

namespace runtime::webkit {

void use_host(const runtime::gtk::WebViewsHost& host);
void log_error(std::string_view target, std::string_view message);
void log_warn(std::string_view target, std::string_view message);
void log_info(std::string_view target, std::string_view message);

}  // namespace runtime::webkit
