// Linking brm_allocation_counter replaces every form of the global operator new with one that
// counts, per thread, how often it was called: for checking that a path allocates nothing.
#pragma once

#include <cstddef>

namespace runtime::test {

std::size_t thread_allocations() noexcept;

}  // namespace runtime::test
