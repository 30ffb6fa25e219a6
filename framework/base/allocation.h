// Memory for the replaced global operator new, and the end of the process when there is none:
// an allocation failure is never an exception that a handler could mistake for an ordinary
// error.
#pragma once

#include <cstddef>

namespace framework::base {

// malloc, or aligned_alloc, for `size` bytes (at least one); null when the system has none.
void* allocate(std::size_t size) noexcept;
void* allocate_aligned(std::size_t size, std::size_t alignment) noexcept;

// Writes "memory allocation of <size> bytes failed" to standard error and aborts, allocating
// nothing on the way.
[[noreturn]] void allocation_failed(std::size_t size) noexcept;

}  // namespace framework::base
