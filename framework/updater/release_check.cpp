/*
 * Asks each configured endpoint in turn for a release manifest, filling placeholders in its
 * address, and uses the first manifest that reads correctly. select_update then picks the most
 * specific matching platform entry and reports it only when the version is newer. A transport
 * failure, a non-2xx status or an unreadable manifest moves on to the next endpoint. A 204, a
 * broken body or invalid JSON ends the whole check at once.
 */
#include "framework/updater/release_check.h"

#include <cstdio>
#include <string_view>

#include "framework/json/reader.h"
#include "framework/json/writer.h"
#include "framework/log/log.h"
#include "framework/updater/http_client.h"
#include "framework/updater/updater_identity.h"

namespace framework::updater {
namespace {

// Generous for a manifest, which is mostly text, yet a small multiple of what was sent.
std::size_t manifest_memory_limit(std::size_t body_size) {
  // Example: a 100 KiB body allows 1 MiB plus 800 KiB.
  return (std::size_t{1} << 20) + 8 * body_size;
}

constexpr std::string_view kNoValidRelease = "Could not fetch a valid release JSON from the remote";

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    // The search resumes after the inserted text, so a replacement that contains `from` cannot
    // loop for ever.
    pos += to.size();
  }
}

std::string encode_version(std::string_view version) {
  std::string out;
  for (char ch : version) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // Control bytes, non-ASCII bytes and '+' become %XX: "1.0.0+b" becomes "1.0.0%2Bb". The buffer
    // of 4 holds the three characters and the NUL.
    if (c < 0x20 || c >= 0x7F || c == '+') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out;
}

std::string key_list(const std::vector<std::string>& keys) {
  // Example: {"a", "b"} gives ["a", "b"] with each key in double quotes.
  std::string out = "[";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) out += ", ";
    out += '"' + keys[i] + '"';
  }
  return out + "]";
}

}  // namespace

std::string endpoint_address(std::string_view endpoint, const UpdaterSettings& settings) {
  const std::string version = encode_version(semver::to_string(settings.current_version));
  const std::string_view kind =
      settings.package_kind ? kind_word(*settings.package_kind) : std::string_view("unknown");
  std::string out(endpoint);
  // The encoded forms first: a parsed endpoint holds its braces percent-encoded.
  replace_all(out, "%7B%7Bcurrent_version%7D%7D", version);
  // The target, arch and kind are inserted as they stand; only the version is encoded.
  replace_all(out, "%7B%7Btarget%7D%7D", settings.target);
  replace_all(out, "%7B%7Barch%7D%7D", settings.arch);
  replace_all(out, "%7B%7Bbundle_type%7D%7D", kind);
  replace_all(out, "{{current_version}}", version);
  replace_all(out, "{{target}}", settings.target);
  replace_all(out, "{{arch}}", settings.arch);
  replace_all(out, "{{bundle_type}}", kind);
  return out;
}

std::vector<std::string> platform_keys(const UpdaterSettings& settings) {
  std::vector<std::string> keys;
  // Example: target linux, arch x86_64 and kind deb give "linux-x86_64-deb", then "linux-x86_64",
  // so the kind-specific entry wins.
  const std::string base = settings.target + "-" + settings.arch;
  if (settings.package_kind)
    keys.push_back(base + "-" + std::string(kind_word(*settings.package_kind)));
  keys.push_back(base);
  return keys;
}

Result<std::optional<FoundUpdate>> select_update(const ReleaseManifest& manifest,
                                                 const UpdaterSettings& settings) {
  // The version comparison is applied only after the search, so a missing platform is an error
  // even when no newer version exists. An equal version is not newer.
  const bool newer = semver::compare(manifest.version, settings.current_version) > 0;
  const std::vector<std::string> keys = platform_keys(settings);
  std::optional<FoundUpdate> found;
  for (const std::string& key : keys) {
    log::debug(kLogTarget, "Searching for updater target '" + key + "' in release data");
    if (manifest.platforms) {
      auto it = manifest.platforms->find(key);
      if (it == manifest.platforms->end()) continue;
      found = FoundUpdate{semver::to_string(manifest.version), std::string(it->second.url.href()),
                          it->second.signature};
    } else {
      // Without a platforms map, the top-level address and signature are used, and the first key
      // ends the search.
      found = FoundUpdate{semver::to_string(manifest.version), std::string(manifest.url->href()),
                          *manifest.signature};
    }
    break;
  }
  if (!found) {
    return make_error("None of the fallback platforms `" + key_list(keys) +
                      "` were found in the response `platforms` object");
  }
  if (!newer) return std::optional<FoundUpdate>();
  return found;
}

Result<std::optional<FoundUpdate>> check_for_update(const UpdaterSettings& settings) {
  std::optional<std::string> last_error;
  std::optional<ReleaseManifest> manifest;
  for (const std::string& endpoint : settings.endpoints) {
    auto address = url::parse(endpoint_address(endpoint, settings));
    // An unparsable address ends the whole check, not just this endpoint.
    if (!address) return std::move(address).take_error();
    const std::string request(address->href());
    log::debug(kLogTarget, "checking for updates " + request);

    auto response = http_get(request, "application/json", kUserAgent, kManifestBodyLimit);
    if (!response) {
      log::error(kLogTarget, "failed to check for updates: " + response.error());
      last_error = response.error();
      continue;
    }
    if (response->status == 204) {
      log::debug(kLogTarget, "update endpoint returned 204 No Content");
      // No Content means no update, and the remaining endpoints are not tried.
      return std::optional<FoundUpdate>();
    }
    if (response->status < 200 || response->status > 299) {
      log::error(kLogTarget, "update endpoint did not respond with a successful status code");
      // This leaves last_error untouched. If every endpoint answers this way with no earlier
      // error, the result is the no-valid-release error.
      continue;
    }
    if (!response->body_error.empty()) return make_error(response->body_error);
    const std::string_view body(reinterpret_cast<const char*>(response->body.data()),
                                response->body.size());
    auto document = json::parse(body, manifest_memory_limit(body.size()));
    if (!document) return make_error("error decoding response body: " + document.error());
    if (log::enabled(log::Level::Debug))
      log::debug(kLogTarget, "update response: " + json::write(*document));
    auto read = read_release_manifest(*document);
    if (!read) {
      log::error(kLogTarget, "failed to deserialize update response: " + read.error());
      last_error = read.error();
      continue;
    }
    if (log::enabled(log::Level::Debug))
      log::debug(kLogTarget, "parsed release response " + debug_rendering(*read));
    // A success after earlier failures clears their errors.
    last_error.reset();
    manifest = std::move(*read);
    break;
  }
  // With no success, the most recent transport or manifest error is returned. An empty endpoint
  // list gives the no-valid-release error.
  if (last_error) return make_error(*last_error);
  if (!manifest) return make_error(std::string(kNoValidRelease));
  return select_update(*manifest, settings);
}

}  // namespace framework::updater
