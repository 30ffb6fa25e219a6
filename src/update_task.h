// The update task: checks for a newer release on a worker of the framework's async runtime.
#pragma once

#include "framework/base/result.h"
#include "framework/core/app.h"

namespace brm {

// Starts the check and returns at once; nobody waits for it.
void spawn_update_check(framework::core::AppHandle app);
// The same, but the worker does the check's work (libcurl, TLS, the request) only once the
// first page load has finished or failed: its library loading would hold up the main thread.
void spawn_update_check_after_first_load(framework::core::AppHandle app);

// The task's body: a failure becomes one Warn record.
void run_update_check(framework::core::AppHandle app);

// Check, then download, verify and install; on success the process has ended.
framework::Status check_and_install_update(const framework::core::AppHandle& app);

}  // namespace brm
