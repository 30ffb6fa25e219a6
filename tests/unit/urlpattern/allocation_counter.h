// Counts global operator new calls while switched on, for tests of allocation-free paths.
#pragma once

namespace framework::testing {

void start_counting_allocations();
// Stops counting and returns how many allocations happened since the start.
long stop_counting_allocations();

}  // namespace framework::testing
