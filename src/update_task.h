// The update task: checks for a newer release on a worker of the framework's async runtime.
#pragma once

#include "framework/core/app.h"

namespace brm {

// Starts the check and returns at once; nobody waits for it.
void spawn_update_check(framework::AppHandle app);

}  // namespace brm
