/*
 * Checks that build_on_context_thread runs its body on a thread named "build-context" with an 8
 * MiB stack and hands back the body's context, that an empty result or a thrown exception gives no
 * context, and that a thread that cannot be created ends the process with code 101 and one fixed
 * message.
 */
#include "src/context_thread.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace {

using brm::build_on_context_thread;

TEST(ContextThread, TheBodyRunsOnANamedThreadWithExactlyEightMebibytesOfStack) {
  std::size_t stack = 0;
  char name[32] = {};
  auto context = build_on_context_thread([&]() -> std::optional<framework::core::AppContext> {
    pthread_attr_t attr;
    // The stack size and name are read inside the body, so they describe the thread the body
    // really ran on.
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    pthread_getname_np(pthread_self(), name, sizeof name);
    framework::core::AppContext c;
    c.config.identifier = "x";
    return c;
  });
  ASSERT_TRUE(context);
  EXPECT_EQ(context->config.identifier, "x");
  EXPECT_EQ(stack, 8u * 1024 * 1024);
  EXPECT_STREQ(name, "build-context");
}

TEST(ContextThread, ABodyThatFailsGivesNoContext) {
  EXPECT_FALSE(
      build_on_context_thread([] { return std::optional<framework::core::AppContext>(); }));
  EXPECT_FALSE(build_on_context_thread([]() -> std::optional<framework::core::AppContext> {
    throw std::runtime_error("bad pattern");
  }));
}

// Passed as the thread-creating function, it refuses every creation with EAGAIN.
int refuse_thread(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) {
  return EAGAIN;
}

TEST(ContextThread, AThreadThatCannotStartIsFatal) {
  // On Linux EAGAIN is error 11, which is why the expected message ends with "os error 11".
  EXPECT_EXIT(build_on_context_thread([] { return std::optional<framework::core::AppContext>(); },
                                      &refuse_thread),
              ::testing::ExitedWithCode(101),
              "^unable to create thread with 8MiB stack: Resource temporarily unavailable \\(os "
              "error 11\\)\n$");
}

}  // namespace
