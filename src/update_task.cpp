#include "src/update_task.h"

#include <optional>
#include <utility>

#include "framework/log/log.h"
#include "framework/tasks/async_runtime.h"
#include "framework/updater/updater.h"
#include "src/log_target.h"

namespace brm {

void spawn_update_check(framework::core::AppHandle app) {
  framework::tasks::spawn([app = std::move(app)]() mutable { run_update_check(std::move(app)); });
}

void spawn_update_check_after_first_load(framework::core::AppHandle app) {
  framework::tasks::spawn([app = std::move(app)]() mutable {
    app.wait_for_first_load();
    run_update_check(std::move(app));
  });
}

void run_update_check(framework::core::AppHandle app) {
  if (framework::Status done = check_and_install_update(app); !done) {
    framework::log::warn(kLogTarget, "desktop update check failed: " + done.error());
  }
}

framework::Status check_and_install_update(const framework::core::AppHandle& app) {
  framework::Result<framework::updater::Updater> updater = framework::updater::updater(app);
  if (!updater) return std::move(updater).take_error();
  auto update = updater->check();
  if (!update) return std::move(update).take_error();
  if (!*update) return {};
  const framework::updater::FoundUpdate& found = **update;
  framework::log::info(kLogTarget, "desktop update available: " + found.version);
  if (framework::Status installed = updater->download_and_install(
          found, [](std::size_t, std::optional<std::uint64_t>) {}, [] {});
      !installed) {
    return installed;
  }
  framework::updater::restart(app);
}

}  // namespace brm
