// The program's own access table under the framework's check.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "framework/acl/access_authority.h"
#include "framework/url/url.h"
#include "tests/support/desktop_authority.h"

namespace {

using framework::acl::CallOrigin;
using test_support::desktop_authority;

// A fixture address that does not parse throws with its text and the parse error, failing the test
// at once.
framework::url::Url url(const char* text) {
  auto parsed = framework::url::parse(text);
  if (!parsed) throw std::runtime_error(std::string(text) + ": " + parsed.error());
  return std::move(*parsed);
}

// Every key the table holds, plus commands it must not know.
std::vector<std::string> candidate_keys() {
  std::vector<std::string> keys;
  for (const auto& [key, entries] : desktop_authority().allowed()) keys.push_back(key);
  // Most extras are near misses of real keys, such as a trailing "s" or a sibling framework
  // command, so exact-text matching is exercised.
  for (const char* extra :
       {"reload_main_webview", "get_configured_app_url", "desktop_toggle_devtools",
        "desktop_open_log_directory", "plugin:window|set_title", "plugin:process|exit",
        "plugin:opener|open_path", "desktop_focus_main_windows"})
    keys.push_back(extra);
  return keys;
}

// The same label is passed as window and web view; the result is every candidate key that check
// admits.
std::set<std::string> admitted(std::string_view window, const CallOrigin& origin) {
  std::set<std::string> out;
  for (const std::string& key : candidate_keys())
    if (desktop_authority().check(key, window, window, origin)) out.insert(key);
  return out;
}

// Twenty-one keys: three program commands, two web-view commands and sixteen notification
// commands.
const std::set<std::string> kHostedKeys = {
    "desktop_dispatch_call_control",
    "desktop_focus_main_window",
    "desktop_sync_tray_call_state",
    "plugin:webview|set_webview_focus",
    "plugin:webview|webview_show",
    "plugin:notification|batch",
    "plugin:notification|cancel",
    "plugin:notification|check_permissions",
    "plugin:notification|create_channel",
    "plugin:notification|delete_channel",
    "plugin:notification|get_active",
    "plugin:notification|get_pending",
    "plugin:notification|is_permission_granted",
    "plugin:notification|list_channels",
    "plugin:notification|notify",
    "plugin:notification|permission_state",
    "plugin:notification|register_action_types",
    "plugin:notification|register_listener",
    "plugin:notification|remove_active",
    "plugin:notification|request_permission",
    "plugin:notification|show",
};

TEST(DesktopAccess, HostedPageInMainGetsExactlyTheTwentyOneKeys) {
  const auto page = url("https://brindlemarsh.app/calls/42?x=1#top");
  EXPECT_EQ(admitted("main", CallOrigin::remote(page)), kHostedKeys);
}

// The count pins the total: a table key refused or a non-table key admitted would change it from
// 122.
TEST(DesktopAccess, LocalContentInMainGetsEveryKeyOfTheTable) {
  const auto got = admitted("main", CallOrigin::local());
  EXPECT_EQ(got.size(), 122u);
  for (const auto& [key, entries] : desktop_authority().allowed())
    EXPECT_EQ(got.count(key), 1u) << key;
}

// Labels that differ by case, by a suffix, by name or that are empty get nothing from either
// origin.
TEST(DesktopAccess, OtherWindowsGetNothing) {
  const auto page = url("https://brindlemarsh.app/");
  for (const char* window : {"Main", "main2", "settings", ""}) {
    EXPECT_TRUE(admitted(window, CallOrigin::local()).empty()) << window;
    EXPECT_TRUE(admitted(window, CallOrigin::remote(page)).empty()) << window;
  }
}

// local chooses the origin, so refusals are checked both for the hosted page and for local
// content.
TEST(DesktopAccess, RefusalsNameTheWholeKey) {
  const auto hosted = url("https://brindlemarsh.app/");
  struct Case {
    const char* key;
    bool local;
  };
  const Case cases[] = {
      {"reload_main_webview", false},        {"plugin:window|title", false},
      {"plugin:opener|open_url", false},     {"get_configured_app_url", true},
      {"desktop_toggle_devtools", true},     {"desktop_focus_main_windows", false},
      {"plugin:notification|notifyy", true}, {"plugin:window|set_title", true},
  };
  for (const Case& c : cases) {
    const auto origin = c.local ? CallOrigin::local() : CallOrigin::remote(hosted);
    const auto status = desktop_authority().check(c.key, "main", "main", origin);
    ASSERT_FALSE(status.ok()) << c.key;
    EXPECT_EQ(status.error(), "Command " + std::string(c.key) + " not allowed by ACL");
  }
  // The two framework keys refused to the hosted page are local content's.
  for (const char* key : {"plugin:window|title", "plugin:opener|open_url"})
    EXPECT_TRUE(desktop_authority().check(key, "main", "main", CallOrigin::local()).ok()) << key;
}

// The address table shows pattern 4 never as the first match, since every address it admits also
// matches pattern 3, which comes before it.
TEST(DesktopAccess, PageAddressesAgainstTheSixPatterns) {
  struct Case {
    const char* address;
    int pattern;  // 1..6 of the remote patterns, or 0 when none admits it
  };
  const Case cases[] = {
      {"https://brindlemarsh.app", 1},
      {"https://brindlemarsh.app/any/path?q=1#f", 1},
      {"https://app.brindlemarsh.app/", 2},
      {"https://a.b.brindlemarsh.app/x", 2},
      {"https://brindlemarsh-pr-7.previews.brindlemarsh.dev/", 3},
      {"https://brindlemarsh-web-3f2a.previews.brindlemarsh.dev/login", 3},
      {"http://localhost:5173/any/path?x#y", 5},
      {"http://localhost/", 5},
      {"http://127.0.0.1:8080/", 6},
      {"http://brindlemarsh.app/", 0},
      {"https://localhost:5173/", 0},
      {"https://127.0.0.1/", 0},
      {"https://evilbrindlemarsh.app/", 0},
      {"https://brindlemarsh.app.evil.example/", 0},
      {"https://other-1.previews.brindlemarsh.dev/", 0},
      {"https://previews.brindlemarsh.dev/", 0},
      {"http://127.0.0.2:8080/", 0},
      {"file:///index.html", 0},
  };
  for (const Case& c : cases) {
    const auto page = url(c.address);
    const auto entries = desktop_authority().resolve_access("plugin:notification|notify", "main",
                                                            "main", CallOrigin::remote(page));
    // An address no pattern admits is also refused a program command that hosted pages otherwise
    // get.
    if (c.pattern == 0) {
      EXPECT_TRUE(entries.empty()) << c.address;
      EXPECT_FALSE(desktop_authority().check("desktop_sync_tray_call_state", "main", "main",
                                             CallOrigin::remote(page)))
          << c.address;
      continue;
    }
    ASSERT_FALSE(entries.empty()) << c.address;
    // The first admitting entry is the pattern that the address belongs to.
    const auto& all = desktop_authority().allowed().at("plugin:notification|notify");
    // The notify entries start with two local entries, followed by the six remote patterns in
    // order, so pattern n sits at index n + 1; for example, localhost:5173 is pattern 5 at all[6].
    EXPECT_EQ(entries[0], &all[1 + c.pattern])
        << c.address << " got " << entries[0]->remote->text();
    EXPECT_TRUE(desktop_authority().check("desktop_sync_tray_call_state", "main", "main",
                                          CallOrigin::remote(page)))
        << c.address;
  }
}

TEST(DesktopAccess, SecondPreviewPatternLiesInsideTheFirst) {
  // This host matches both "brindlemarsh-*" and "brindlemarsh-web-*", so both entries come back,
  // in table order.
  const auto page = url("https://brindlemarsh-web-3f2a.previews.brindlemarsh.dev/");
  const auto& all = desktop_authority().allowed().at("desktop_focus_main_window");
  EXPECT_EQ(desktop_authority().resolve_access("desktop_focus_main_window", "main", "main",
                                               CallOrigin::remote(page)),
            (std::vector<const framework::acl::AccessEntry*>{&all[3], &all[4]}));
}

// Local content resolves to the two local entries, while the hosted root resolves only to the
// first remote entry.
TEST(DesktopAccess, ResolvingANotificationKey) {
  const auto& all = desktop_authority().allowed().at("plugin:notification|notify");
  const auto local = desktop_authority().resolve_access("plugin:notification|notify", "main",
                                                        "main", CallOrigin::local());
  EXPECT_EQ(local, (std::vector<const framework::acl::AccessEntry*>{&all[0], &all[1]}));
  const auto page = url("https://brindlemarsh.app/");
  const auto hosted = desktop_authority().resolve_access("plugin:notification|notify", "main",
                                                         "main", CallOrigin::remote(page));
  EXPECT_EQ(hosted, (std::vector<const framework::acl::AccessEntry*>{&all[2]}));
}

}  // namespace
