// Linking this in replaces the global operator new with one that counts, per thread, how
// often it was called; for checking that a path allocates nothing.
#pragma once

#include <cstddef>

namespace log_test {

std::size_t thread_allocations() noexcept;

}  // namespace log_test
