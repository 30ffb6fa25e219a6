// The access check's rules, on small tables.
#include "framework/acl/access_authority.h"

#include <gtest/gtest.h>

#include "framework/url/url.h"

namespace {

using framework::acl::AccessAuthority;
using framework::acl::AccessEntry;
using framework::acl::AccessTable;
using framework::acl::CallOrigin;
using framework::acl::LabelPattern;
using framework::acl::RemoteUrlPattern;

// Tests pass only well-formed globs here, so the parse result is unwrapped without a check.
LabelPattern label(const char* text) {
  return std::move(LabelPattern::parse(text).value());
}

// Builds an entry with one window glob and, when given, one web-view glob; it has no remote
// pattern, so the cases show it admitting local content and refusing remote pages.
AccessEntry local_entry(const char* window, const char* webview = nullptr) {
  AccessEntry e;
  e.windows.push_back(label(window));
  if (webview) e.webviews.push_back(label(webview));
  return e;
}

// Adds a remote URL pattern to a window entry, so the cases show it admitting only pages whose
// address the pattern matches.
AccessEntry remote_entry(const char* pattern, const char* window) {
  AccessEntry e = local_entry(window);
  e.remote = std::move(RemoteUrlPattern::parse(pattern).value());
  return e;
}

// In the table, "run" has a local and a remote entry, "blocked" is both allowed and denied,
// "panel" admits window "settings" or web view "panel", and "app_command" has only a remote entry;
// the flag decides whether program commands from local content are checked at all.
AccessAuthority make(bool has_app_manifest) {
  AccessTable table;
  table.allowed["plugin:demo|run"].push_back(local_entry("main"));
  table.allowed["plugin:demo|run"].push_back(remote_entry("https://example.com/*", "main"));
  table.allowed["plugin:demo|blocked"].push_back(local_entry("main"));
  table.denied["plugin:demo|blocked"].push_back(local_entry("main"));
  table.allowed["plugin:demo|panel"].push_back(local_entry("settings", "panel"));
  table.allowed["app_command"].push_back(remote_entry("https://example.com/*", "main"));
  table.has_app_manifest = has_app_manifest;
  return AccessAuthority({}, std::move(table));
}

// One call to check and whether it must be admitted; window and webview are passed as labels.
struct Case {
  const char* key;
  const char* window;
  const char* webview;
  const char* page;  // nullptr: local content
  bool admitted;
};

// Each case becomes a remote origin from its parsed page, or the local origin when page is null,
// and check must agree with admitted.
void run(const AccessAuthority& authority, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::optional<framework::url::Url> page;
    if (c.page) page = framework::url::parse(c.page).value();
    const CallOrigin origin = page ? CallOrigin::remote(*page) : CallOrigin::local();
    const auto status = authority.check(c.key, c.window, c.webview, origin);
    EXPECT_EQ(status.ok(), c.admitted)
        << c.key << " window=" << c.window << " webview=" << c.webview
        << " page=" << (c.page ? c.page : "local");
    if (!status) {
      // A refusal's text is fixed and carries the whole key as sent, for example "Command
      // plugin:demo|Run not allowed by ACL".
      EXPECT_EQ(status.error(), "Command " + std::string(c.key) + " not allowed by ACL");
    }
    // Where the table applies, admission is exactly a non-empty resolution.
    const bool plugin = std::string_view(c.key).rfind("plugin:", 0) == 0;
    // The table applies to plugin keys always, to every key once an app manifest exists, and to
    // any key from a remote page; the remaining case, a program command from local content without
    // a manifest, is admitted by check with no entries, so resolution is skipped there.
    if (plugin || authority.has_app_manifest() || page) {
      EXPECT_EQ(!authority.resolve_access(c.key, c.window, c.webview, origin).empty(), c.admitted)
          << c.key;
    }
  }
}

// For example "plugin:demo|panel" from window "main" with web view "panel" is admitted by the
// web-view glob alone, while web view "x" in "main" matches neither glob.
TEST(AccessCheck, TableRules) {
  run(make(true), {
                      {"plugin:demo|run", "main", "main", nullptr, true},
                      {"plugin:demo|run", "main", "main", "https://example.com/a?b#c", true},
                      {"plugin:demo|run", "main", "main", "https://example.org/", false},
                      {"plugin:demo|run", "other", "other", nullptr, false},
                      // A denied key is refused whatever allowed holds.
                      {"plugin:demo|blocked", "main", "main", nullptr, false},
                      // A web-view pattern admits on its own; the window need not match.
                      {"plugin:demo|panel", "main", "panel", nullptr, true},
                      {"plugin:demo|panel", "settings", "x", nullptr, true},
                      {"plugin:demo|panel", "main", "x", nullptr, false},
                      // Keys match by exact text.
                      {"plugin:demo|Run", "main", "main", nullptr, false},
                      {"plugin:demo|run ", "main", "main", nullptr, false},
                      {"", "main", "main", nullptr, false},
                      // With an app manifest, program commands are checked from every origin.
                      {"app_command", "main", "main", nullptr, false},
                      {"app_command", "main", "main", "https://example.com/", true},
                      {"unknown_command", "main", "main", nullptr, false},
                  });
}

TEST(AccessCheck, WithoutAnAppManifestLocalContentCallsProgramCommandsUnchecked) {
  run(make(false), {
                       {"app_command", "main", "main", nullptr, true},
                       {"unknown_command", "any", "any", nullptr, true},
                       {"unknown_command", "main", "main", "https://example.com/", false},
                       {"app_command", "main", "main", "https://example.com/", true},
                       {"app_command", "main", "main", "https://example.org/", false},
                       // Framework commands are always checked.
                       {"plugin:demo|nothing", "main", "main", nullptr, false},
                   });
}

// Globs must cover the whole label and are case-sensitive: "main" rejects "main2" and "mai", "*"
// accepts the empty label, and "[!m]" excludes m.
TEST(LabelPattern, WholeLabelGlobs) {
  struct Case {
    const char* pattern;
    const char* label;
    bool matches;
  };
  const Case cases[] = {
      {"main", "main", true},    {"main", "Main", false},
      {"main", "main2", false},  {"main", "mai", false},
      {"main", "", false},       {"main*", "main-2", true},
      {"*", "", true},           {"?ain", "main", true},
      {"[mp]ain", "pain", true}, {"[!m]ain", "main", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(label(c.pattern).matches(c.label), c.matches) << c.pattern << " " << c.label;
  // An unclosed bracket and a trailing backslash are refused, with an error that starts by quoting
  // the pattern.
  for (const char* bad : {"[main", "main\\"}) {
    const auto p = LabelPattern::parse(bad);
    ASSERT_FALSE(p.ok()) << bad;
    EXPECT_EQ(p.error().rfind("invalid glob pattern \"" + std::string(bad) + "\": ", 0), 0u);
  }
}

TEST(RemoteUrlPattern, BadPatternsFailWithTheirText) {
  // The cases are an unclosed group, text that is not a URL pattern, and a relative path; each
  // error starts with the quoted input.
  for (const char* bad : {"https://(", "not a pattern(", "/relative/*"}) {
    const auto p = RemoteUrlPattern::parse(bad);
    ASSERT_FALSE(p.ok()) << bad;
    EXPECT_EQ(p.error().rfind("invalid URL pattern \"" + std::string(bad) + "\": ", 0), 0u)
        << p.error();
  }
}

}  // namespace
