/*
 * Builds an Updater from the running application and drives its two steps. updater() reads the
 * plugin configuration, then fills in the version, name, package kind, arguments and process hooks
 * from the application. check() asks the release check, and download_and_install() fetches,
 * verifies and hands the package to the installer. restart() replaces the process image with a
 * fresh run of the same executable.
 */
#include "framework/updater/updater.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/base/fatal.h"
#include "framework/base/process_args.h"
#include "framework/path/os_error.h"
#include "framework/updater/http_status.h"
#include "framework/updater/installer_launch.h"
#include "framework/updater/minisign.h"
#include "framework/updater/package_kind.h"

namespace framework::updater {
namespace {

// The framework's clean-up before the process ends: what is buffered reaches its stream.
void cleanup_before_exit() {
  std::fflush(stdout);
  std::fflush(stderr);
}

}  // namespace

Result<std::optional<FoundUpdate>> Updater::check() const {
  return check_for_update(settings_);
}

Status Updater::download_and_install(const FoundUpdate& update, const ChunkCallback& on_chunk,
                                     const std::function<void()>& on_finished) const {
  auto response = http_get(update.download_url, "application/octet-stream", kUserAgent,
                           kPackageBodyLimit, on_chunk);
  if (!response) return std::move(response).take_error();
  // Any status outside 200–299 fails here, before any body error is looked at.
  if (response->status < 200 || response->status > 299) {
    // Shown between backticks, as the updater shows this kind of error.
    return make_error("`Download request failed with status: " + status_text(response->status) +
                      "`");
  }
  if (!response->body_error.empty()) return make_error(response->body_error);
  // on_finished marks the end of the download, not of verification: it runs before the signature
  // is checked.
  if (on_finished) on_finished();
  if (Status verified =
          verify_package_signature(response->body, update.signature, settings_.pubkey);
      !verified) {
    return verified;
  }
  // Only a body whose signature matched the configured key reaches the installer.
  return launch_installer(settings_, update.version, response->body);
}

Result<Updater> updater(const core::AppHandle& app) {
  if (!app.component<UpdaterComponent>())
    return make_error("the updater component is not registered");
  UpdaterSettings settings;
  const auto& plugins = app.context().config.plugins;
  const auto entry = plugins.find(std::string(kComponentName));
  // A missing plugin entry is passed as null, which read_plugin_config treats as an empty object,
  // so the read fails on the missing pubkey.
  if (Status read = read_plugin_config(entry == plugins.end() ? nullptr : &entry->second, settings);
      !read) {
    return std::move(read).take_error();
  }
  settings.current_version = app.context().package.version;
  settings.app_name = app.context().package.name;
  settings.package_kind = package_kind();
  settings.current_args = base::process_args();
  settings.on_before_exit = &cleanup_before_exit;
  settings.runtime = &app.runtime();
  settings.end_process = [](int code) { framework::base::end_process(code); };
  return Updater(std::move(settings));
}

void restart(const core::AppHandle& app) {
  (void)app;
  cleanup_before_exit();
  std::vector<std::string> args = base::process_args();
  std::vector<char*> argv;
  // argv points into args, which outlives the execv call; execv needs the trailing null.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  ::execv("/proc/self/exe", argv.data());
  // execv returns only on failure, so reaching this line means errno holds the reason.
  base::fatal_error("failed to restart the application: " + path::os_error_text(errno));
}

}  // namespace framework::updater
