// The run-event policy: closing window `main` hides it and the program stays.
#pragma once

#include "framework/core/app.h"
#include "framework/core/run_event.h"

namespace brm {

void handle_run_event(framework::core::AppHandle& app, framework::core::RunEvent& event);

}  // namespace brm
