#include "framework/base/allocation.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace framework::base {

void* allocate(std::size_t size) noexcept {
  return std::malloc(size == 0 ? 1 : size);
}

void* allocate_aligned(std::size_t size, std::size_t alignment) noexcept {
  if (size > static_cast<std::size_t>(-1) - alignment) return nullptr;
  const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
  return std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
}

[[noreturn]] void allocation_failed(std::size_t size) noexcept {
  char report[64];
  int length =
      std::snprintf(report, sizeof report, "memory allocation of %zu bytes failed\n", size);
  if (length > 0) [[maybe_unused]]
    ssize_t n = ::write(STDERR_FILENO, report, std::size_t(length));
  std::abort();
}

}  // namespace framework::base
