// The release manifest the release server answers with, read from a generic JSON value.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "framework/base/result.h"
#include "framework/json/value.h"
#include "framework/semver/version.h"
#include "framework/url/url.h"

namespace framework::updater {

struct PlatformEntry {
  url::Url url;
  std::string signature;
};

struct ReleaseManifest {
  semver::Version version;  // leading "v" characters dropped
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;  // RFC 3339
  // Platform key to entry; absent for a manifest without "platforms" or with null.
  std::optional<std::map<std::string, PlatformEntry, std::less<>>> platforms;
  // The one package of every platform, when there is no "platforms".
  std::optional<url::Url> url;
  std::optional<std::string> signature;
};

// An object, or a six-element array in the order version, notes, pub_date, platforms, url,
// signature. Errors carry the typed readers' texts.
Result<ReleaseManifest> read_release_manifest(const json::Value& document);

// For the updater's Debug record.
std::string debug_rendering(const ReleaseManifest& manifest);

}  // namespace framework::updater
