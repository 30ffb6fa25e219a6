// Building the application context on a thread of its own with an 8 MiB stack.
#pragma once

#include <pthread.h>

#include <functional>
#include <optional>

#include "framework/core/app_context.h"

namespace brm {

inline constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;

using ContextBody = std::function<std::optional<framework::core::AppContext>()>;
using ThreadStart = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

// Runs `body` on a new thread and joins it. Absent when the body ended without a context.
// A thread that cannot be started is a fatal error.
std::optional<framework::core::AppContext> build_on_context_thread(
    ContextBody body, ThreadStart start = &pthread_create);

}  // namespace brm
