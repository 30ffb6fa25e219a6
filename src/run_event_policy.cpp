#include "src/run_event_policy.h"

#include "src/main_window.h"

namespace brm {

void handle_run_event(framework::core::AppHandle& app, framework::core::RunEvent& event) {
  if (!event.is_exit_requested() || event.code()) return;
  auto main = app.get_webview_window(kMainLabel);
  if (!main) return;
  (void)main->hide();
  // Hidden or not, the program stays; "Quit" carries a code and is never held back here.
  event.prevent_exit();
}

}  // namespace brm
