// Counts the calls of the global operator new made by the current thread (the binary that
// links allocation_counter.cpp replaces operator new).
#pragma once

#include <cstddef>

namespace framework::url::testing {

std::size_t allocation_count();

}  // namespace framework::url::testing
