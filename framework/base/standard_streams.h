// A program started with a standard stream closed would hand that descriptor number to the
// next file it opens (the display connection, the log file), and then write its output there.
#pragma once

namespace framework::base {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is not open. Call before anything
// else opens a file.
void ensure_standard_streams();

}  // namespace framework::base
