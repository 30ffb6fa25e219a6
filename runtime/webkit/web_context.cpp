#include "runtime/webkit/web_context.h"

#include <webkit2/webkit2.h>

namespace runtime::webkit {

void prepare_default_web_context() {
  static bool done = false;
  if (done) return;
  done = true;
  // Takes effect only before the context spawns its first web process.
  webkit_web_context_set_sandbox_enabled(webkit_web_context_get_default(), TRUE);
}

}  // namespace runtime::webkit
