// Desktop notifications through the session's notification service (libnotify).
#pragma once

#include <string>

#include "framework/base/result.h"

namespace runtime::gtk {

framework::Status show_desktop_notification(const std::string& title, const std::string& body);

}  // namespace runtime::gtk
