// The framework's shared async runtime: worker threads, created on first use, that run tasks
// away from the main thread. A task may block (network, files); another worker takes the next.
#pragma once

#include <functional>

namespace framework::tasks {

// Runs `task` on a worker and returns at once. Nobody joins it and nobody sees its result.
void spawn(std::function<void()> task);

// Blocks until no task is queued or running. For tests and benchmarks, which must not detach
// a logger while a task may still write to it.
void wait_until_idle();

}  // namespace framework::tasks
