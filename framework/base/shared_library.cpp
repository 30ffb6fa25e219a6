/*
 * Wraps dlopen and dlsym; each library is opened with all its symbols bound at once and kept out
 * of later libraries' lookups.
 */
#include "framework/base/shared_library.h"

#include <dlfcn.h>

#include <string>

namespace framework::base {

Result<SharedLibrary> SharedLibrary::open(const char* name) {
  void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    // dlerror may give null, and then the library's name alone makes the error text.
    return make_error(why ? why : std::string("cannot open ") + name);
  }
  return SharedLibrary(handle);
}

void* SharedLibrary::symbol(const char* name) const {
  return dlsym(handle_, name);
}

}  // namespace framework::base
