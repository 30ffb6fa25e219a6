// The default window icon: icons/32x32.png as straight-alpha RGBA, converted when built.
#pragma once

#include "framework/core/app_context.h"

namespace brm::context {

framework::core::Image default_window_icon();

}  // namespace brm::context
