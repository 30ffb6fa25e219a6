/*
 * Assembles the application context from an asset table and a set of sources: the fixed config,
 * package metadata with a parsed version, an access authority built from the capabilities, and the
 * default window icon. A version that fails to parse or an authority that fails to build writes
 * one line to the report and yields nothing, so a partial context is never returned. The
 * one-argument overload uses the built-in sources and copies any report text to standard error
 * with a raw write. build_context_on_thread is the context thread's body and only forwards to that
 * overload.
 */
#include "context/build_context.h"

#include <unistd.h>

#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "context/app_config.h"
#include "context/identity.h"
#include "context/window_icon.h"

namespace brm::context {
namespace {

constexpr std::string_view kAuthors = "Brindlemarsh";
constexpr std::string_view kDescription = "Brindlemarsh desktop shell";
constexpr std::string_view kPackageName = "brindlemarsh_desktop";

// Flushed at once, so the line is out even when the process ends right after the empty result.
void report_failure(std::ostream& report, const std::string& error) {
  report << "failed to build the application context: " << error << '\n';
  report.flush();
}

}  // namespace

ContextSources builtin_context_sources() {
  return {kVersion, desktop_capabilities()};
}

std::optional<framework::core::AppContext> build_app_context(framework::assets::AssetTable assets,
                                                             const ContextSources& sources,
                                                             std::ostream& report) {
  framework::core::AppContext context;
  context.config = build_app_config();
  // The table is copied into a heap object that the context owns.
  context.assets = std::make_unique<framework::assets::AssetTable>(assets);

  context.package.name = std::string(kProductName);
  {
    // The view is copied into a string before parsing; the block keeps that copy short-lived.
    const std::string version_text(sources.version);
    auto version = framework::semver::parse(version_text);
    // Returns at the first failure, so the authority is never built when the version fails.
    if (!version) {
      report_failure(report, version.error());
      return std::nullopt;
    }
    context.package.version = std::move(*version);
  }
  context.package.authors = kAuthors;
  context.package.description = kDescription;
  context.package.package_name = kPackageName;

  auto authority = build_access_authority(sources.capabilities);
  if (!authority) {
    report_failure(report, authority.error());
    return std::nullopt;
  }
  context.access_authority = std::move(*authority);
  context.default_window_icon = default_window_icon();
  return context;
}

std::optional<framework::core::AppContext> build_app_context(framework::assets::AssetTable assets) {
  // Standard error written directly: the standard streams' own set-up costs every launch.
  std::ostringstream report;
  std::optional<framework::core::AppContext> context =
      build_app_context(assets, builtin_context_sources(), report);
  // Empty after a success, so nothing is written. A short or failed write is ignored.
  const std::string text = report.str();
  if (!text.empty()) {
    [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
  }
  return context;
}

// The absent result from a failed build is returned unchanged, and run then ends the process with
// status 101.
std::optional<framework::core::AppContext> build_context_on_thread(
    framework::assets::AssetTable assets) {
  return build_app_context(assets);
}

}  // namespace brm::context
