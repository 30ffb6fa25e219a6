// The program's global operator new: an allocation that fails ends the process with the
// allocation-failure report instead of throwing. Linked into executables only (brm_operator_new).
#include <cstdlib>
#include <new>

#include "framework/base/allocation.h"

void* operator new(std::size_t size) {
  if (void* p = framework::base::allocate(size)) return p;
  framework::base::allocation_failed(size);
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return framework::base::allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return framework::base::allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
  if (void* p = framework::base::allocate_aligned(size, static_cast<std::size_t>(align))) return p;
  framework::base::allocation_failed(size);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return operator new(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return framework::base::allocate_aligned(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return framework::base::allocate_aligned(size, static_cast<std::size_t>(align));
}
