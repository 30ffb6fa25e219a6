// The updater component: asks the release server for a newer release, downloads and verifies
// its package, and starts its installer.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "framework/base/result.h"
#include "framework/core/app.h"
#include "framework/core/component.h"
#include "framework/updater/http_client.h"
#include "framework/updater/release_check.h"
#include "framework/updater/updater_identity.h"
#include "framework/updater/updater_settings.h"

namespace framework::updater {

// Registered with the application so updaters can be obtained from its handle.
class UpdaterComponent final : public core::Component {
 public:
  std::string_view name() const override { return kComponentName; }
};

class Updater {
 public:
  explicit Updater(UpdaterSettings settings) : settings_(std::move(settings)) {}

  // No update, one found update, or an error.
  Result<std::optional<FoundUpdate>> check() const;
  // Downloads into one buffer, verifies it against the public key and starts the installer;
  // on success the process has ended. `on_finished` is called once the body is complete.
  Status download_and_install(const FoundUpdate& update, const ChunkCallback& on_chunk,
                              const std::function<void()>& on_finished) const;

  const UpdaterSettings& settings() const { return settings_; }

 private:
  UpdaterSettings settings_;
};

// A new updater from the application's configuration, package and command line.
Result<Updater> updater(const core::AppHandle& app);

// Starts the program again with its recorded arguments; does not come back.
[[noreturn]] void restart(const core::AppHandle& app);

}  // namespace framework::updater
