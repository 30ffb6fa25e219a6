// Deep links: `brindlemarsh:` addresses that open a page of the application in window `main`
// or toggle its inspector.
#pragma once

#include <vector>

#include "framework/core/app.h"
#include "framework/core/events.h"
#include "framework/url/url.h"

namespace brm {

// Acts on the first link alone; every failure ends it silently.
void handle_deep_link(const framework::core::AppHandle& app,
                      std::vector<framework::url::Url> links);

// The payload must be a JSON array of strings that all parse as URLs; otherwise the event is
// dropped whole.
void handle_new_url_event(const framework::core::AppHandle& app,
                          const framework::core::Event& event);

}  // namespace brm
