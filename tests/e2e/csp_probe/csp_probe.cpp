// Shows a page of two inline scripts as the framework's local content, under the application
// context's content-security policy. Only the first script's hash is in the table, as the build
// step stores it; with --without-hashes the table carries none.
#include <cstring>
#include <memory>

#include "context/app_config.h"
#include "csp_page_data.h"
#include "framework/assets/asset_table.h"
#include "framework/core/app.h"

namespace {

using framework::assets::CspHash;
using framework::assets::CspHashKind;
using framework::assets::PageHashes;
using framework::assets::StoredAsset;

constexpr StoredAsset kFiles[] = {{"/index.html", csp_probe::kIndexHtmlBrotli}};
constexpr CspHash kHashes[] = {{CspHashKind::script, csp_probe::kIndexHtmlScriptHash}};
constexpr PageHashes kScriptHashes[] = {{"/index.html", kHashes}};

}  // namespace

int main(int argc, char** argv) {
  const bool with_hashes = !(argc > 1 && std::strcmp(argv[1], "--without-hashes") == 0);
  framework::core::AppContext context;
  context.config = brm::context::build_app_config();
  context.assets = std::make_unique<framework::assets::AssetTable>(
      kFiles, std::span<const CspHash>(),
      with_hashes ? std::span<const PageHashes>(kScriptHashes) : std::span<const PageHashes>());

  framework::core::AppBuilder builder;
  builder.setup([](framework::core::App& app) -> framework::Status {
    auto address = framework::url::parse("http://local-content.localhost/");
    auto window =
        app.webview_window("main", std::move(address).value()).title("Policy probe").build();
    if (!window) return std::move(window).take_error();
    return {};
  });
  framework::Result<framework::core::App> app = builder.build(std::move(context));
  if (!app) return 101;
  app->run([](framework::core::AppHandle&, framework::core::RunEvent&) {});
}
