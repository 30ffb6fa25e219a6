// Process-wide web context settings that must be in place before the first web view.
#pragma once

namespace runtime::webkit {

// Idempotent; switches the web process sandbox on for the default context.
void prepare_default_web_context();

}  // namespace runtime::webkit
