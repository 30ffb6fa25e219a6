#include "tests/unit/log/counting_new.h"

#include <cstdlib>
#include <new>

namespace {
thread_local std::size_t t_allocations = 0;
}

// Kept in a file of its own: inlined into a caller, GCC takes the malloc/free pair for a
// mismatched new/delete.
void* operator new(std::size_t size) {
  ++t_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace log_test {

std::size_t thread_allocations() noexcept {
  return t_allocations;
}

}  // namespace log_test
