/*
 * Writes a verified package out as an installer in a new private temporary directory, starts it,
 * and ends the process. prepare_installer checks the format, obtains the random source, and
 * creates the directory. It then either unpacks a ZIP and picks the first .exe or .msi inside, or
 * writes the package itself as one file. Every failure after the directory exists removes that
 * directory again. launch_installer builds the command from the settings' arguments and runs the
 * before-exit hook before the start attempt. It ends the process with 0 only once the start has
 * succeeded.
 */
#include "framework/updater/installer_launch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include "framework/core/runtime.h"
#include "framework/log/log.h"
#include "framework/path/os_error.h"
#include "framework/sodium/sodium_library.h"
#include "framework/text/unicode_text.h"
#include "framework/updater/installer_command.h"
#include "framework/updater/updater_identity.h"
#include "framework/updater/zip_extraction.h"

namespace framework::updater {
namespace {

Result<std::filesystem::path> make_update_directory(const sodium::SodiumLibrary& sodium,
                                                    std::string_view app_name,
                                                    std::string_view version) {
  std::error_code ec;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  if (ec) return make_error(path::os_error_text(ec.value()));
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // Starting with EEXIST lets the first attempt run.
  int last_error = EEXIST;
  // mkdir fails with EEXIST on a name clash, so only a clash leads to another random name, at most
  // 16 times. Any other error stops the loop and is returned.
  for (int attempt = 0; attempt < 16 && last_error == EEXIST; ++attempt) {
    std::string name = std::string(app_name) + "-" + std::string(version) + "-updater-";
    // `sizeof kAlphabet - 1` leaves out the terminating NUL, so each of the six letters is one of
    // the 62 characters.
    for (int i = 0; i < 6; ++i) name += kAlphabet[sodium.random_uniform(sizeof kAlphabet - 1)];
    const std::filesystem::path directory = temp / name;
    if (::mkdir(directory.c_str(), 0700) == 0) return directory;
    last_error = errno;
  }
  return make_error(path::os_error_text(last_error));
}

Status write_file(const std::filesystem::path& path, std::span<const std::uint8_t> data) {
  // O_EXCL makes an existing file an error instead of being overwritten. O_NOFOLLOW refuses a
  // symbolic link in place of the file.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
  if (fd < 0) return make_error(path::os_error_text(errno));
  std::size_t done = 0;
  // write may write fewer bytes than asked, so the loop continues from `done`. An interrupted call
  // is retried.
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return make_error(path::os_error_text(error));
    }
    done += static_cast<std::size_t>(n);
  }
  // A failing close is reported too, since the data may not have reached the file.
  if (::close(fd) != 0) return make_error(path::os_error_text(errno));
  return {};
}

// The first top-level entry, in the order the system lists them, named *.exe or *.msi.
std::optional<PreparedInstaller> find_installer(const std::filesystem::path& directory) {
  std::error_code ec;
  // If the directory cannot be opened, `ec` is set, the iterator starts at its end, and the result
  // is none. The extension match is case-sensitive.
  for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
    const std::string extension = entry.path().extension().string();
    if (extension == ".exe")
      return PreparedInstaller{directory, entry.path(), InstallerFormat::nsis};
    if (extension == ".msi")
      return PreparedInstaller{directory, entry.path(), InstallerFormat::msi};
  }
  return std::nullopt;
}

void remove_directory(const std::filesystem::path& directory) {
  // Errors are ignored so that cleanup never replaces the error being returned.
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
}

std::optional<std::string> system_root() {
  const char* value = std::getenv("SYSTEMROOT");
  // Unset or non-UTF-8 values give none, and msi_command then falls back to the bare program name.
  if (!value || !text::is_valid_utf8(value)) return std::nullopt;
  return std::string(value);
}

}  // namespace

Result<PreparedInstaller> prepare_installer(std::span<const std::uint8_t> package,
                                            std::string_view app_name, std::string_view version) {
  // Order matters: the format is checked before the directory is made, so a rejected package
  // leaves nothing on disk.
  auto format = installer_format(package);
  if (!format) return std::move(format).take_error();
  auto library = sodium::sodium_library();
  if (!library) return make_error("the random-number source is not available");
  auto directory = make_update_directory(**library, app_name, version);
  if (!directory) return std::move(directory).take_error();

  if (*format == InstallerFormat::zip) {
    if (Status unpacked = extract_zip(package, *directory); !unpacked) {
      remove_directory(*directory);
      return std::move(unpacked).take_error();
    }
    std::optional<PreparedInstaller> found = find_installer(*directory);
    if (!found) {
      remove_directory(*directory);
      return make_error("binary for the current target not found in the archive");
    }
    return *found;
  }
  // A single installer is written under a name that carries the app name, version and an extension
  // matching its format.
  const char* extension = *format == InstallerFormat::nsis ? ".exe" : ".msi";
  PreparedInstaller prepared{
      *directory,
      *directory / (std::string(app_name) + "-" + std::string(version) + "-installer" + extension),
      *format};
  if (Status written = write_file(prepared.installer, package); !written) {
    remove_directory(*directory);
    return std::move(written).take_error();
  }
  return prepared;
}

Status launch_installer(const UpdaterSettings& settings, std::string_view version,
                        std::span<const std::uint8_t> package) {
  auto prepared = prepare_installer(package, settings.app_name, version);
  if (!prepared) return std::move(prepared).take_error();

  std::vector<std::string> relaunch_args;
  // The first argument is the program path and is dropped. An empty list gives no relaunch
  // arguments.
  if (!settings.current_args.empty())
    relaunch_args.assign(settings.current_args.begin() + 1, settings.current_args.end());
  const InstallerCommand command =
      prepared->format == InstallerFormat::nsis
          ? nsis_command(prepared->installer.string(), relaunch_args)
          : msi_command(prepared->installer.string(), relaunch_args, system_root());

  log::debug(kLogTarget, "running on_before_exit hook");
  // The hook runs before the start attempt, so it has already run even when the installer then
  // fails to start.
  if (settings.on_before_exit) settings.on_before_exit();

  if (Status started = settings.runtime->open_program(command.program, command.parameters);
      !started) {
    remove_directory(prepared->directory);
    return started;
  }
  // Reached only after a successful start.
  settings.end_process(0);
  return {};
}

}  // namespace framework::updater
