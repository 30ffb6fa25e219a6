#include "tests/support/allocation_counter.h"

#include <cstdlib>
#include <new>

#include "framework/base/allocation.h"

namespace {
// Trivial, so no thread's first allocation waits for its initialisation.
thread_local std::size_t allocations = 0;
}  // namespace

// Every form is replaced, so no allocation reaches a runtime's own operator new (a sanitizer's
// would then see our free() of its memory). A failure ends the process as the program's does.
void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = framework::base::allocate(size)) return p;
  framework::base::allocation_failed(size);
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++allocations;
  return framework::base::allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t align) {
  ++allocations;
  if (void* p = framework::base::allocate_aligned(size, static_cast<std::size_t>(align))) return p;
  framework::base::allocation_failed(size);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return operator new(size, align);
}
namespace runtime::test {

std::size_t thread_allocations() noexcept {
  return allocations;
}

}  // namespace runtime::test
