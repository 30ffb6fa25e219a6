#include "src/lib.h"

namespace {
[[noreturn]] void program_entry() {
  brm::run();
}
}  // namespace

int main() {
  program_entry();
}
