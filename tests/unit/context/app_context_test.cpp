#include "context/build_context.h"

#include <gtest/gtest.h>

#include <sstream>

#include "context/local_page.h"
#include "framework/json/writer.h"

namespace {

framework::core::AppContext build() {
  auto context = brm::context::build_context_on_thread(brm::context::local_page_assets());
  if (!context) throw std::runtime_error("no context");
  return std::move(*context);
}

TEST(AppContext, ConfigurationValues) {
  const framework::core::AppContext c = build();
  EXPECT_EQ(c.config.product_name, "Brindlemarsh");
  EXPECT_EQ(c.config.version, "0.1.0");
  EXPECT_EQ(c.config.identifier, "com.brindlemarsh.desktop");
  EXPECT_EQ(c.config.csp.size(), 330u);
  EXPECT_EQ(c.config.csp.rfind("default-src 'self' https: data: blob: media:; connect-src", 0), 0u);
  EXPECT_TRUE(c.config.csp.ends_with("; worker-src 'self' blob:"));
  EXPECT_FALSE(c.config.with_global_api);
  EXPECT_EQ(c.config.frontend_dist, "../dist");
  EXPECT_EQ(c.config.bundle_icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                             "icons/128x128@2x.png",
                                                             "icons/icon.icns", "icons/icon.ico"}));
  EXPECT_EQ(c.config.windows.webview_install_mode,
            framework::core::WebviewInstallMode::download_bootstrapper);
  EXPECT_TRUE(c.config.windows.webview_install_silent);
  EXPECT_FALSE(c.config.windows.fixed_runtime_path.has_value());
  EXPECT_TRUE(c.config.windows.allow_downgrades);
}

TEST(AppContext, PluginConfiguration) {
  const framework::core::AppContext c = build();
  ASSERT_EQ(c.config.plugins.size(), 2u);
  EXPECT_EQ(framework::json::write(c.config.plugins.at("deep-link")),
            R"({"desktop":{"schemes":["brindlemarsh"]}})");
  const framework::json::Value& updater = c.config.plugins.at("updater");
  ASSERT_NE(updater.if_object(), nullptr);
  EXPECT_EQ(updater.if_object()->size(), 4u);
  EXPECT_EQ(*updater.find("active"), true);
  EXPECT_EQ(*updater.find("dialog"), true);
  const framework::json::Array& endpoints = *updater.find("endpoints")->if_array();
  ASSERT_EQ(endpoints.size(), 1u);
  const std::string endpoint = *endpoints[0].if_string();
  EXPECT_EQ(endpoint.size(), 82u);
  EXPECT_EQ(endpoint.rfind("https://", 0), 0u);
  EXPECT_TRUE(endpoint.ends_with("/releases/latest/download/latest.json"));
  EXPECT_EQ(endpoint.find('{'), std::string::npos);
  const std::string pubkey = *updater.find("pubkey")->if_string();
  EXPECT_EQ(pubkey.size(), 152u);
  // base64 of a minisign public-key file: its first line is the untrusted comment.
  EXPECT_EQ(pubkey.rfind("dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXk", 0), 0u);
  // Keys in byte order when written out.
  EXPECT_EQ(
      framework::json::write(updater).rfind(R"({"active":true,"dialog":true,"endpoints":[)", 0),
      0u);
}

TEST(AppContext, PackageAndAbsentFields) {
  const framework::core::AppContext c = build();
  EXPECT_EQ(c.package.name, "Brindlemarsh");
  EXPECT_EQ(c.package.version, (framework::semver::Version{0, 1, 0, {}, {}}));
  EXPECT_EQ(c.package.authors, "Brindlemarsh");
  EXPECT_EQ(c.package.description, "Brindlemarsh desktop shell");
  EXPECT_EQ(c.package.package_name, "brindlemarsh_desktop");
  EXPECT_FALSE(c.app_icon_bytes.has_value());
  EXPECT_FALSE(c.tray_icon.has_value());
  EXPECT_FALSE(c.global_api_scripts.has_value());
  ASSERT_NE(c.assets, nullptr);
  EXPECT_EQ(c.assets->list().size(), 1u);
  EXPECT_TRUE(c.access_authority.has_app_manifest());
  EXPECT_EQ(c.access_authority.permission_manifests().size(), 18u);
  EXPECT_EQ(c.access_authority.allowed().size(), 122u);
}

TEST(AppContext, DefaultWindowIconIsTheBuiltInPicture) {
  const framework::core::AppContext c = build();
  ASSERT_TRUE(c.default_window_icon.has_value());
  const framework::core::Image& icon = *c.default_window_icon;
  EXPECT_EQ(icon.width, 32u);
  EXPECT_EQ(icon.height, 32u);
  ASSERT_EQ(icon.rgba.size(), 4096u);
  const auto alpha = [&](int x, int y) { return icon.rgba[(y * 32 + x) * 4 + 3]; };
  const auto red = [&](int x, int y) { return icon.rgba[(y * 32 + x) * 4]; };
  // Transparent corners, a partly transparent outer edge, an opaque middle.
  for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) EXPECT_EQ(alpha(x, y), 0);
  bool partial_edge = false;
  for (int i = 0; i < 32; ++i) partial_edge |= alpha(i, 1) > 0 && alpha(i, 1) < 255;
  EXPECT_TRUE(partial_edge);
  EXPECT_EQ(alpha(16, 16), 255);
  // Dark brown band along the bottom, orange above it.
  EXPECT_LT(red(16, 29), 100);
  EXPECT_GT(red(4, 20), 200);
}

TEST(AppContext, TwoBuildsAreEqual) {
  const framework::core::AppContext a = build();
  const framework::core::AppContext b = build();
  EXPECT_EQ(a.config, b.config);
  EXPECT_EQ(a.package, b.package);
  EXPECT_EQ(a.default_window_icon, b.default_window_icon);
  EXPECT_TRUE(a.access_authority == b.access_authority);
  ASSERT_EQ(a.assets->list().size(), b.assets->list().size());
  EXPECT_EQ(a.assets->get("/index.html"), b.assets->get("/index.html"));
  // The icon refers to the same constant pixels, not a copy.
  EXPECT_EQ(a.default_window_icon->rgba.data(), b.default_window_icon->rgba.data());
}

TEST(AppContext, VersionThatFailsToParseEndsWithoutAContext) {
  for (std::string_view version : {"0.1", "0.1.0-", "v0.1.0", "01.1.0"}) {
    std::ostringstream report;
    brm::context::ContextSources sources = brm::context::builtin_context_sources();
    sources.version = version;
    EXPECT_FALSE(
        brm::context::build_app_context(brm::context::local_page_assets(), sources, report))
        << version;
    EXPECT_EQ(report.str().rfind("failed to build the application context: invalid semantic "
                                 "version \"" +
                                     std::string(version) + "\"",
                                 0),
              0u)
        << report.str();
  }
}

}  // namespace

namespace {

TEST(AppContext, PatternThatFailsToParseEndsWithoutAContext) {
  struct Case {
    std::string_view window;
    std::string_view remote;
    const char* report;
  };
  const Case cases[] = {
      {"main", "https://(",
       "failed to build the application context: invalid URL pattern "
       "\"https://(\": "},
      {"[main", "https://brindlemarsh.app/*",
       "failed to build the application context: invalid glob pattern \"[main\": "},
  };
  for (const Case& c : cases) {
    const std::string_view windows[] = {c.window};
    const std::string_view remotes[] = {c.remote};
    const std::string_view permissions[] = {"__app-acl__:allow-desktop-focus-main-window"};
    const brm::context::Capability capability{"broken", windows, true, remotes, permissions};
    brm::context::ContextSources sources = brm::context::builtin_context_sources();
    sources.capabilities = std::span(&capability, 1);
    std::ostringstream report;
    EXPECT_FALSE(
        brm::context::build_app_context(brm::context::local_page_assets(), sources, report))
        << c.remote;
    EXPECT_EQ(report.str().rfind(c.report, 0), 0u) << report.str();
    EXPECT_EQ(report.str().back(), '\n');
  }
}

}  // namespace
