/*
 * Checks handle_navigation: true keeps the navigation in the window. A target with the
 * application's origin stays, compared after parsing, so case, a default port of 80, credentials
 * and the path do not matter. Another http or https origin is refused and opened in the system
 * browser. Non-web schemes such as mailto, tel, about, data and file pass without any opening. A
 * blob URL passes only when its inner origin is the application's; otherwise it is refused and
 * opened nowhere.
 */
#include "src/navigation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/opener/opener.h"
#include "tests/support/app_fixture.h"

namespace {

using brm::handle_navigation;
using brm::testing::url;
using runtime::test::test_runtime;

TEST(Navigation, OwnOriginStaysOtherWebOriginsGoToTheSystemBrowserTheRestPasses) {
  test_runtime().reset();
  framework::core::AppBuilder builder;
  builder.component(std::make_unique<framework::opener::Opener>());
  framework::core::App app = brm::testing::build_app(builder);

  struct Case {
    const char* app_url;
    const char* target;
    bool allowed;
    bool opened;
  } cases[] = {
      {"http://localhost:3000", "http://localhost:3000/other/Page?q#f", true, false},
      {"http://localhost:80", "http://localhost/page", true, false},
      {"http://localhost:3000", "HTTP://LOCALHOST:3000/Page", true, false},
      {"http://localhost:3000", "http://u:p@localhost:3000/", true, false},
      {"http://localhost:3000/app", "http://localhost:3000/elsewhere", true, false},
      {"http://localhost:3000", "http://localhost:3001/", false, true},
      {"http://localhost:3000", "https://localhost:3000/", false, true},
      {"http://localhost:3000", "http://127.0.0.1:3000/", false, true},
      {"https://brindlemarsh.app", "https://example.com/docs", false, true},
      {"http://localhost:3000", "mailto:someone@example.com", true, false},
      {"http://localhost:3000", "tel:+441234", true, false},
      {"http://localhost:3000", "about:blank", true, false},
      {"http://localhost:3000", "data:text/html,hi", true, false},
      {"http://localhost:3000", "file:///etc/hosts", true, false},
      {"http://localhost:3000", "blob:http://localhost:3000/abc", true, false},
      {"http://localhost:80", "blob:http://LOCALHOST/abc", true, false},
      {"http://localhost:3000", "blob:http://localhost:3001/abc", false, false},
      {"http://localhost:3000", "blob:https://localhost:3000/abc", false, false},
      {"http://localhost:3000", "blob:http://127.0.0.1:3000/abc", false, false},
      {"https://brindlemarsh.app", "blob:https://example.com/abc", false, false},
      // An opaque origin is never the application's.
      {"http://localhost:3000", "blob:null/abc", false, false},
      {"http://localhost:3000", "blob:file:///abc", false, false},
  };
  for (const auto& c : cases) {
    // Resetting per case leaves only this case's opening in the list.
    test_runtime().reset();
    EXPECT_EQ(handle_navigation(app, url(c.app_url), url(c.target)), c.allowed) << c.target;
    std::vector<std::string> expected;
    // The expected opening is the parsed href of the target, the same normalised form the handler
    // passes on.
    if (c.opened) expected.emplace_back(url(c.target).href());
    EXPECT_EQ(test_runtime().opened_uris(), expected) << c.target;
  }
}

TEST(Navigation, AFailingOpenerStillKeepsTheWindowWhereItIs) {
  test_runtime().reset();
  framework::core::AppBuilder builder;
  builder.component(std::make_unique<framework::opener::Opener>());
  framework::core::App app = brm::testing::build_app(builder);
  // With the opener failing, the navigation is still refused, so the window stays on its page.
  test_runtime().fail("open_with_default_handler", "no handler for http");
  EXPECT_FALSE(handle_navigation(app, url("http://localhost:3000"), url("http://other/")));
}

}  // namespace
