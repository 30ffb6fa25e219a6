#include "framework/core/local_content_address.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/build_context.h"
#include "context/local_page.h"
#include "framework/core/app.h"
#include "framework/opener/opener.h"
#include "runtime/test/test_runtime.h"
#include "src/app_url.h"
#include "src/setup.h"
#include "tests/support/app_fixture.h"

namespace {

using runtime::test::test_runtime;
using ::testing::ElementsAre;

// ASSERT cannot be used in a function that returns a value, so a failed context build is recorded
// with EXPECT_TRUE.
framework::core::App built_app() {
  framework::core::AppBuilder builder;
  auto context = brm::context::build_app_context(brm::context::local_page_assets());
  EXPECT_TRUE(context);
  return brm::testing::build_app(builder, std::move(*context));
}

// The local scheme is served from the first window on.
framework::Status open_local_window(framework::core::App& app, const std::string& label) {
  // The window is opened at the web form of the address; the recorded operations show the runtime
  // receives the scheme form.
  auto address = framework::url::parse("http://local-content.localhost/").value();
  auto window = app.webview_window(label, std::move(address)).build();
  if (!window) return std::move(window).take_error();
  return {};
}

// Keeps only scheme registrations and window creations, so their order can be checked without the
// other operations.
std::vector<std::string> scheme_and_window_operations() {
  std::vector<std::string> ops;
  for (const std::string& op : test_runtime().operations())
    if (op.starts_with("register_uri_scheme") || op.starts_with("create_webview_window"))
      ops.push_back(op);
  return ops;
}

// Returns the first header whose name matches exactly, with case, or an empty string when there is
// none.
std::string header(const framework::core::SchemeResponse& r, const std::string& name) {
  for (const auto& [n, v] : r.headers)
    if (n == name) return v;
  return "";
}

TEST(LocalContent, TheBuiltContextIsServedAtTheLocalAddressWithAFreshNoncePerResponse) {
  test_runtime().reset();
  framework::core::App app = built_app();
  ASSERT_TRUE(open_local_window(app, "main"));

  auto page = test_runtime().fetch("local-content", "local-content://localhost/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->mime_type, "text/html");
  std::string body(page->body.begin(), page->body.end());
  EXPECT_NE(body.find("Cannot reach Brindlemarsh"), std::string::npos);
  std::string csp = header(*page, "Content-Security-Policy");
  // The policy allows inline content both by hash and by nonce.
  EXPECT_NE(csp.find("'sha256-"), std::string::npos) << csp;
  EXPECT_NE(csp.find("'nonce-"), std::string::npos) << csp;

  // Any other path shows the same page, under a nonce of its own.
  auto other = test_runtime().fetch("local-content", "local-content://localhost/settings/x");
  ASSERT_TRUE(other);
  EXPECT_NE(std::string(other->body.begin(), other->body.end()).find("Cannot reach"),
            std::string::npos);
  // The bodies are the same, so a differing policy shows that the nonce changes with each
  // response.
  EXPECT_NE(header(*other, "Content-Security-Policy"), csp);
}

TEST(LocalContent, TheLocalOriginMapsToItsSchemeAndBackAndNothingElseDoes) {
  struct Case {
    const char* web;
    const char* runtime;
  } cases[] = {
      {"http://local-content.localhost", "local-content://localhost/"},
      {"http://local-content.localhost/a/b?q=1#f", "local-content://localhost/a/b?q=1#f"},
      {"http://local-content.localhost/p?#", "local-content://localhost/p?#"},
  };
  for (const auto& c : cases) {
    // Path, query and fragment carry across, even when they are empty, as in "/p?#". The bare
    // origin comes back with the trailing slash of its parsed href.
    EXPECT_EQ(framework::core::runtime_address(framework::url::parse(c.web).value()), c.runtime);
    std::string back = framework::core::web_address(c.runtime);
    EXPECT_EQ(back, framework::url::parse(c.web)->href());
  }
  // Another scheme, an explicit port, a subdomain or another host leaves the address unchanged in
  // both directions.
  for (const char* other : {"https://local-content.localhost/", "http://local-content.localhost:8/",
                            "http://x.local-content.localhost/", "http://127.0.0.1:3000/"}) {
    EXPECT_EQ(framework::core::runtime_address(framework::url::parse(other).value()),
              framework::url::parse(other)->href());
    EXPECT_EQ(framework::core::web_address(other), other);
  }
}

TEST(LocalContent, TheApplicationAtTheLocalAddressLoadsItsSchemeAndKeepsItsOrigin) {
  test_runtime().reset();
  framework::core::AppBuilder builder;
  builder.component(std::make_unique<framework::opener::Opener>());
  builder.setup([](framework::core::App& app) {
    std::string app_url = "http://local-content.localhost";
    return brm::setup_app(app,
                          brm::SetupCapture{brm::parse_app_url(app_url).value(), app_url, false});
  });
  framework::core::App app = brm::testing::build_app(builder);
  // Running the loop without a run-event handler still runs the setup, which creates main.
  app.run_loop(nullptr);
  EXPECT_EQ(test_runtime().window("main")->settings.url, "local-content://localhost/");
  // The retry button's reload, as the web view reports it: the application's own origin.
  EXPECT_TRUE(test_runtime().request_navigation("main", "local-content://localhost/"));
  EXPECT_TRUE(test_runtime().opened_uris().empty());
}

TEST(LocalContent, AHostedPageSendsTheLocalAddressToTheSystemBrowser) {
  test_runtime().reset();
  framework::core::AppBuilder builder;
  builder.component(std::make_unique<framework::opener::Opener>());
  builder.setup([](framework::core::App& app) {
    std::string app_url = "https://brindlemarsh.app";
    return brm::setup_app(app,
                          brm::SetupCapture{brm::parse_app_url(app_url).value(), app_url, false});
  });
  framework::core::App app = brm::testing::build_app(builder);
  app.run_loop(nullptr);
  // Both forms are refused, and both reach the system browser in the web form, so the scheme form
  // is mapped back first.
  EXPECT_FALSE(test_runtime().request_navigation("main", "local-content://localhost/x"));
  EXPECT_FALSE(test_runtime().request_navigation("main", "http://local-content.localhost/y"));
  EXPECT_EQ(test_runtime().opened_uris(),
            (std::vector<std::string>{"http://local-content.localhost/x",
                                      "http://local-content.localhost/y"}));
}

TEST(LocalContent, WithoutAssetsNoSchemeIsRegistered) {
  test_runtime().reset();
  framework::core::AppBuilder builder;
  // This builder is given no context assets, so the window is created at the scheme address with
  // no scheme behind it.
  framework::core::App app = brm::testing::build_app(builder);
  ASSERT_TRUE(open_local_window(app, "main"));
  EXPECT_FALSE(test_runtime().fetch("local-content", "local-content://localhost/"));
  EXPECT_THAT(scheme_and_window_operations(),
              ElementsAre("create_webview_window main local-content://localhost/"));
}

// A launch that makes no window never asks for the windows (the GTK runtime would load the web
// engine for them); the first window brings them, with the scheme registered just before it.
TEST(LocalContent, TheSchemeIsRegisteredWithTheFirstWindowAndNeverWithoutOne) {
  test_runtime().reset();
  framework::core::App app = built_app();
  app.run_loop(nullptr);
  // A launch that makes no window never asks for the windows at all.
  EXPECT_EQ(test_runtime().windows_asked(), 0);
  EXPECT_FALSE(test_runtime().fetch("local-content", "local-content://localhost/"));

  ASSERT_TRUE(open_local_window(app, "main"));
  ASSERT_TRUE(open_local_window(app, "second"));
  // Two windows ask once: the scheme is registered a single time, just before the first window.
  EXPECT_EQ(test_runtime().windows_asked(), 1);
  EXPECT_THAT(scheme_and_window_operations(),
              ElementsAre("register_uri_scheme local-content",
                          "create_webview_window main local-content://localhost/",
                          "create_webview_window second local-content://localhost/"));
  EXPECT_TRUE(test_runtime().fetch("local-content", "local-content://localhost/"));
}

TEST(LocalContent, WindowsThatCannotBeHadOrASchemeRefusedFailTheFirstWindow) {
  struct Case {
    const char* operation;
    const char* text;
  } cases[] = {
      {"windows", "cannot load the web-view module: gone"},
      {"register_uri_scheme", "scheme taken"},
  };
  for (const auto& c : cases) {
    test_runtime().reset();
    framework::core::App app = built_app();
    // Failing either step fails the window with the runtime's message after a "runtime error: "
    // prefix, and neither the app nor the runtime keeps a main window.
    test_runtime().fail(c.operation, c.text);
    framework::Status opened = open_local_window(app, "main");
    ASSERT_FALSE(opened) << c.operation;
    EXPECT_EQ(opened.error(), std::string("runtime error: ") + c.text);
    EXPECT_FALSE(app.get_webview_window("main"));
    EXPECT_FALSE(test_runtime().window("main"));
  }
}

}  // namespace
