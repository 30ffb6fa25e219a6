/*
 * Turns a parsed JSON value into a ReleaseManifest, accepting either an object or a six-element
 * positional array. fields_of first finds the six raw values without interpreting them, leaving
 * null for absent optional fields. read_release_manifest then converts each one in order through
 * the small read_* helpers and returns the first error it meets. A non-null "platforms" map
 * replaces the top-level url and signature, which are then neither read nor required; without one,
 * both must be present. debug_rendering prints the result in a fixed field order for the log.
 */
#include "framework/updater/release_manifest.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "framework/json/typed_reader.h"
#include "framework/json/writer.h"
#include "framework/updater/rfc3339.h"

namespace framework::updater {
namespace {

using json::Value;

constexpr std::string_view kUrlNotSet = "the `url` field was not set on the updater response";
constexpr std::string_view kSignatureNotSet =
    "the `signature` field was not set on the updater response";

// Yields the string's content; any other JSON type, null included, fails with the reader's
// invalid-type text.
Result<std::string> read_string(const Value& value) {
  if (const std::string* s = value.if_string()) return *s;
  return make_error(json::invalid_type(value, "a string"));
}

// A missing field (null pointer) and an explicit JSON null both mean absent; only a present
// non-string value is an error.
Result<std::optional<std::string>> read_optional_string(const Value* value) {
  if (!value || value->is_null()) return std::optional<std::string>();
  auto s = read_string(*value);
  if (!s) return std::move(s).take_error();
  return std::optional<std::string>(std::move(*s));
}

Result<url::Url> read_url(const Value& value) {
  const std::string* s = value.if_string();
  if (!s) return make_error(json::invalid_type(value, "a URL string"));
  return url::parse(*s);
}

Result<semver::Version> read_version(const Value& value) {
  auto text = read_string(value);
  if (!text) return std::move(text).take_error();
  // Every leading "v" is stripped before semver parsing, so "v1.2.0" and "vv1.2.0" both parse as
  // 1.2.0.
  std::string_view rest = *text;
  while (!rest.empty() && rest.front() == 'v') rest.remove_prefix(1);
  return semver::parse(rest);
}

Result<PlatformEntry> read_platform_entry(const Value& value) {
  const Value* url_value = nullptr;
  const Value* signature_value = nullptr;
  // Two shapes are accepted: a [url, signature] array of exactly two elements, or an object that
  // must carry both keys; a null signature inside the object then fails as a non-string.
  if (const json::Array* items = value.if_array()) {
    if (items->size() != 2)
      return make_error(json::invalid_length(items->size(), "a platform entry with 2 elements"));
    url_value = &(*items)[0];
    signature_value = &(*items)[1];
  } else if (value.if_object()) {
    url_value = value.find("url");
    signature_value = value.find("signature");
    if (!url_value) return make_error(json::missing_field("url"));
    if (!signature_value) return make_error(json::missing_field("signature"));
  } else {
    return make_error(json::invalid_type(value, "a platform entry"));
  }
  auto address = read_url(*url_value);
  if (!address) return std::move(address).take_error();
  auto signature = read_string(*signature_value);
  if (!signature) return std::move(signature).take_error();
  return PlatformEntry{std::move(*address), std::move(*signature)};
}

// The six fields, by position; null stands for an absent optional field.
struct Fields {
  const Value* version = nullptr;
  const Value* notes = nullptr;
  const Value* pub_date = nullptr;
  const Value* platforms = nullptr;
  const Value* url = nullptr;
  const Value* signature = nullptr;
};

Result<Fields> fields_of(const Value& document) {
  Fields f;
  if (const json::Array* items = document.if_array()) {
    if (items->size() != 6)
      return make_error(json::invalid_length(items->size(), "a release manifest with 6 elements"));
    // Array positions map straight onto fields, so a JSON null at notes or pub_date reads as
    // absent, while a null version fails later in read_version.
    f = {&(*items)[0], &(*items)[1], &(*items)[2], &(*items)[3], &(*items)[4], &(*items)[5]};
    return f;
  }
  if (!document.if_object()) return make_error(json::invalid_type(document, "a release manifest"));
  // "name" is another spelling of "version": both fill the same field.
  const Value* version = document.find("version");
  const Value* name = document.find("name");
  // Having both spellings is a duplicate, even when they hold the same text.
  if (version && name) return make_error(json::duplicate_field("version"));
  f.version = version ? version : name;
  if (!f.version) return make_error(json::missing_field("version"));
  f.notes = document.find("notes");
  f.pub_date = document.find("pub_date");
  f.platforms = document.find("platforms");
  f.url = document.find("url");
  f.signature = document.find("signature");
  return f;
}

}  // namespace

Result<ReleaseManifest> read_release_manifest(const json::Value& document) {
  auto fields = fields_of(document);
  if (!fields) return std::move(fields).take_error();
  const Fields& f = *fields;
  ReleaseManifest manifest;

  auto version = read_version(*f.version);
  if (!version) return std::move(version).take_error();
  manifest.version = std::move(*version);

  auto notes = read_optional_string(f.notes);
  if (!notes) return std::move(notes).take_error();
  manifest.notes = std::move(*notes);

  auto pub_date = read_optional_string(f.pub_date);
  if (!pub_date) return std::move(pub_date).take_error();
  // pub_date is only checked, not converted: text such as "2026-12-16T10:30:00Z" is stored exactly
  // as given.
  if (*pub_date) {
    if (Status date = check_rfc3339(**pub_date); !date)
      return make_error("invalid value for `pub_date`: " + date.error());
  }
  manifest.pub_date = std::move(*pub_date);

  // An empty object still yields an engaged, empty map, which counts as having platforms and skips
  // the top-level pair below.
  if (f.platforms && !f.platforms->is_null()) {
    const json::Object* entries = f.platforms->if_object();
    if (!entries) return make_error(json::invalid_type(*f.platforms, "a map"));
    manifest.platforms.emplace();
    // The first malformed entry fails the whole manifest; no partial map is returned.
    for (const auto& [key, value] : *entries) {
      auto entry = read_platform_entry(value);
      if (!entry) return std::move(entry).take_error();
      manifest.platforms->emplace(key, std::move(*entry));
    }
  }

  if (manifest.platforms) return manifest;  // the top-level pair is not even read then
  // url is parsed before signature is read, so when both are malformed the url error wins, and
  // when both are missing the url message is reported.
  if (f.url && !f.url->is_null()) {
    auto address = read_url(*f.url);
    if (!address) return std::move(address).take_error();
    manifest.url = std::move(*address);
  }
  auto signature = read_optional_string(f.signature);
  if (!signature) return std::move(signature).take_error();
  manifest.signature = std::move(*signature);
  if (!manifest.url) return make_error(std::string(kUrlNotSet));
  if (!manifest.signature) return make_error(std::string(kSignatureNotSet));
  return manifest;
}

std::string debug_rendering(const ReleaseManifest& m) {
  // Present strings appear JSON-quoted, absent ones as the bare word None.
  const auto optional_text = [](const std::optional<std::string>& s) {
    return s ? json::quote(*s) : std::string("None");
  };
  std::string out = "ReleaseManifest { version: " + semver::to_string(m.version);
  out += ", notes: " + optional_text(m.notes);
  out += ", pub_date: " + optional_text(m.pub_date);
  out += ", platforms: ";
  // An empty map renders as "{ }"; two entries give "{ "a": { ... }, "b": { ... } }", with the
  // first flag choosing the separator.
  if (m.platforms) {
    out += "{";
    bool first = true;
    for (const auto& [key, entry] : *m.platforms) {
      out += first ? " " : ", ";
      first = false;
      out += json::quote(key) + ": { url: " + std::string(entry.url.href()) +
             ", signature: " + json::quote(entry.signature) + " }";
    }
    out += " }";
  } else {
    out += "None";
  }
  out += ", url: " + (m.url ? std::string(m.url->href()) : std::string("None"));
  out += ", signature: " + optional_text(m.signature) + " }";
  return out;
}

}  // namespace framework::updater
