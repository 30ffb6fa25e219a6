// A shared library opened while the program runs, for the parts that most launches never reach:
// their libraries then cost nothing at start-up.
#pragma once

#include <string>
#include <string_view>

#include "framework/base/result.h"

namespace framework::base {

class SharedLibrary {
 public:
  // By file name (searched like a linked library) or path. Never closed: what it hands out may
  // be in use until the process ends.
  static Result<SharedLibrary> open(const char* name);

  // The named function, into `out`; false when the library has none by that name.
  template <typename Function>
  bool find(const char* name, Function& out) const {
    out = reinterpret_cast<Function>(symbol(name));
    return out != nullptr;
  }

 private:
  explicit SharedLibrary(void* handle) : handle_(handle) {}
  void* symbol(const char* name) const;

  void* handle_;
};

// A table of one library's functions, filled once: `table` is whole when `error` is empty.
template <typename Table>
struct FunctionTable {
  Table table;
  std::string error;
};

// The table, or the error that left it unfilled.
template <typename Table>
Result<const Table*> table_or_error(const FunctionTable<Table>& loaded) {
  if (!loaded.error.empty()) return make_error(loaded.error);
  return &loaded.table;
}

// Opens `name` and lets `fill` find the table's functions; it answers false for a missing one.
template <typename Table, typename Fill>
FunctionTable<Table> load_functions(const char* name, Fill fill) {
  FunctionTable<Table> loaded;
  Result<SharedLibrary> library = SharedLibrary::open(name);
  if (!library) {
    loaded.error = library.error();
  } else if (!fill(*library, loaded.table)) {
    loaded.error = std::string(name) + " lacks a function this program needs";
  }
  return loaded;
}

// The entry function `symbol` of the module `name`, a part of this program built apart so that
// its libraries load only when it is first needed; `what` names the module in errors.
template <typename Function>
Result<Function> load_entry(const char* name, const char* symbol, std::string_view what) {
  Result<SharedLibrary> module = SharedLibrary::open(name);
  if (!module) return make_error("cannot load the " + std::string(what) + ": " + module.error());
  Function entry = nullptr;
  if (!module->find(symbol, entry)) {
    return make_error("the " + std::string(what) + " has no " + symbol);
  }
  return entry;
}

}  // namespace framework::base
