// Linked with the program's operator new: an allocation that fails ends the process by abort
// with the report, never with the fatal-error status a caught exception would give.
#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>

#include "src/context_thread.h"

// ASan's allocator would stop the process itself on an impossible request.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1";
}

namespace {

// A line of its own at the end (a sanitizer may warn before it).
constexpr const char* kReport = "(^|\n)memory allocation of 4611686018427387904 bytes failed\n$";

// More than any address space holds; volatile, so the allocation cannot be optimised away.
volatile std::size_t impossible = std::size_t(1) << 62;
char* volatile kept = nullptr;

TEST(AllocationFailure, OnTheContextThreadAbortsWithTheReport) {
  EXPECT_EXIT(
      {
        brm::build_on_context_thread([]() -> std::optional<framework::core::AppContext> {
          kept = new char[impossible];
          return framework::core::AppContext{};
        });
      },
      testing::KilledBySignal(SIGABRT), kReport);
}

TEST(AllocationFailure, AlignedAndArrayFormsReportTheirSizeToo) {
  struct alignas(64) Line {
    char bytes[64];
  };
  EXPECT_EXIT(kept = reinterpret_cast<char*>(new Line[impossible / 64]),
              testing::KilledBySignal(SIGABRT), kReport);
}

}  // namespace
