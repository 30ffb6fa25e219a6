// Everything the framework must be given before it can create the application.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/acl/access_authority.h"
#include "framework/assets/asset_provider.h"
#include "framework/json/value.h"
#include "framework/semver/version.h"

namespace framework::core {

// Straight-alpha RGBA, rows top to bottom; a built-in image refers to constant pixels.
struct Image {
  std::span<const std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  // Not empty, and with all the bytes its size asks for.
  bool is_whole() const {
    return width > 0 && height > 0 && rgba.size() >= std::size_t{width} * height * 4;
  }

  friend bool operator==(const Image& a, const Image& b) {
    return a.width == b.width && a.height == b.height &&
           std::equal(a.rgba.begin(), a.rgba.end(), b.rgba.begin(), b.rgba.end());
  }
};

// How the Windows installer provides the web-view runtime. Only `fixed_runtime` makes start-up
// point the web view at a runtime folder of its own.
enum class WebviewInstallMode : std::uint8_t {
  download_bootstrapper,
  embed_bootstrapper,
  offline_installer,
  fixed_runtime,
  skip,
};

struct WindowsBundleConfig {
  WebviewInstallMode webview_install_mode = WebviewInstallMode::download_bootstrapper;
  bool webview_install_silent = true;
  std::optional<std::string> fixed_runtime_path;  // only with `fixed_runtime`
  bool allow_downgrades = true;

  friend bool operator==(const WindowsBundleConfig&, const WindowsBundleConfig&) = default;
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::string csp;  // one policy text, served with local content
  bool with_global_api = false;
  std::string frontend_dist;
  std::vector<std::string> bundle_icons;
  WindowsBundleConfig windows;
  // Plugin key to its settings; each plugin reads its own entry.
  std::unordered_map<std::string, json::Value> plugins;

  friend bool operator==(const AppConfig&, const AppConfig&) = default;
};

struct PackageMetadata {
  std::string name;
  semver::Version version;
  std::string_view authors;
  std::string_view description;
  std::string_view package_name;

  friend bool operator==(const PackageMetadata&, const PackageMetadata&) = default;
};

struct AppContext {
  AppConfig config;
  PackageMetadata package;
  std::optional<std::vector<std::uint8_t>> app_icon_bytes;
  std::optional<Image> default_window_icon;
  std::optional<Image> tray_icon;
  acl::AccessAuthority access_authority;
  std::unique_ptr<assets::AssetProvider> assets;
  std::optional<std::vector<std::string>> global_api_scripts;
};

}  // namespace framework::core
