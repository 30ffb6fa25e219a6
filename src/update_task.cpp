#include "src/update_task.h"

namespace brm {

void spawn_update_check(framework::AppHandle app) {
  (void)app;  // the release check is not built yet
}

}  // namespace brm
