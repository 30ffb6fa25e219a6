/*
 * Table tests for two asset helpers: add_sources, which appends sources to one directive of a
 * policy string, and mime_type_for_path, which picks a content type from a path. Each loop streams
 * the input as the failure message, so a failing case can be told apart from the others.
 */
#include "framework/assets/content_security_policy.h"

#include <gtest/gtest.h>

#include "framework/assets/mime_type.h"

namespace {

using framework::assets::add_sources;

// Directive names match without regard to case, as the STYLE-SRC case shows, and the result keeps
// the policy's own spelling.
TEST(ContentSecurityPolicy, AddSources) {
  struct Case {
    const char* policy;
    const char* directive;
    std::vector<std::string_view> sources;
    const char* expected;
  };
  // A directive that is not there is appended after '; ', and an empty policy gets the directive
  // alone with no separator.
  const Case cases[] = {
      {"default-src 'self'; script-src 'self' https:",
       "script-src",
       {"'sha256-x'"},
       "default-src 'self'; script-src 'self' https: 'sha256-x'"},
      {"default-src 'self'; STYLE-SRC https:",
       "style-src",
       {"'nonce-n'", "'sha256-y'"},
       "default-src 'self'; STYLE-SRC https: 'nonce-n' 'sha256-y'"},
      // A missing directive falls back to default-src, so it must start from its sources.
      {"default-src 'self' https:; img-src data:",
       "script-src",
       {"'sha256-x'"},
       "default-src 'self' https:; img-src data:; script-src 'self' https: 'sha256-x'"},
      {"img-src data:", "style-src", {"'nonce-n'"}, "img-src data:; style-src 'nonce-n'"},
      {"", "style-src", {"'nonce-n'"}, "style-src 'nonce-n'"},
      // Empty directives and stray space are dropped.
      {" default-src 'self' ;; script-src a ;",
       "script-src",
       {"b"},
       "default-src 'self'; script-src a b"},
      // Only the first of repeated directives counts.
      {"script-src a; script-src c", "script-src", {"b"}, "script-src a b; script-src c"},
      // A longer name that starts with the directive is another directive.
      {"script-src-elem a", "script-src", {"b"}, "script-src-elem a; script-src b"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(add_sources(c.policy, c.directive, c.sources), c.expected) << c.policy;
}

// Only the file name's extension counts, without regard to case. A dot in a directory name is
// ignored, and a double extension such as .tar.gz gets the octet-stream default.
TEST(MimeType, ByExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"/index.html", "text/html"},
      {"/a/b.JS", "text/javascript"},
      {"/style.css", "text/css"},
      {"/logo.svg", "image/svg+xml"},
      {"/x.wasm", "application/wasm"},
      {"/data.json", "application/json"},
      {"/noext", "application/octet-stream"},
      {"/dir.d/file", "application/octet-stream"},
      {"/archive.tar.gz", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases)
    EXPECT_EQ(framework::assets::mime_type_for_path(path), type) << path;
}

}  // namespace
