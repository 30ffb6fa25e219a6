// The program's runtime: the GTK one, from its module beside the program, loaded only once this
// launch needs a toolkit.
#include "framework/core/loaded_runtime.h"

namespace framework::core {

Runtime& default_runtime() {
  // Never destroyed: windows and the toolkit must not be torn down by static destructors.
  static auto* runtime = new LoadedRuntime(BRM_GTK_RUNTIME_MODULE);
  return *runtime;
}

}  // namespace framework::core
