// Building the application context on the context thread.
#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string_view>

#include "context/resolved_access_table.h"
#include "framework/assets/asset_table.h"
#include "framework/core/app_context.h"

namespace brm::context {

// The constants a build parses; the program's own always parse.
struct ContextSources {
  std::string_view version;
  std::span<const Capability> capabilities;
};
ContextSources builtin_context_sources();

// The whole context, or nothing after a fatal report naming the failed parse on `report`.
std::optional<framework::core::AppContext> build_app_context(framework::assets::AssetTable assets,
                                                             const ContextSources& sources,
                                                             std::ostream& report);
// Same, from the built-in sources, reporting to standard error.
std::optional<framework::core::AppContext> build_app_context(framework::assets::AssetTable assets);

// The body of the context thread: absent means the thread ended without a context, and `run`
// ends the process with status 101.
std::optional<framework::core::AppContext> build_context_on_thread(
    framework::assets::AssetTable assets);

}  // namespace brm::context
