// The navigation policy of window `main`.
#pragma once

#include "framework/core/app.h"
#include "framework/url/url.h"

namespace brm {

// True lets the navigation go ahead. Other web origins go to the system browser instead; a blob
// address of another web origin is refused.
bool handle_navigation(const framework::core::AppHandle& app,
                       const framework::url::Url& parsed_app_url,
                       const framework::url::Url& target);

}  // namespace brm
