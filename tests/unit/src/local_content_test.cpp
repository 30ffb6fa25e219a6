#include "framework/core/local_content_address.h"

#include <gtest/gtest.h>

#include <string>

#include "context/build_context.h"
#include "context/local_page.h"
#include "framework/core/app.h"
#include "framework/opener/opener.h"
#include "runtime/test/test_runtime.h"
#include "src/app_url.h"
#include "src/setup.h"
#include "tests/support/app_fixture.h"

namespace {

using framework::testing::test_runtime;

std::string header(const framework::SchemeResponse& r, const std::string& name) {
  for (const auto& [n, v] : r.headers)
    if (n == name) return v;
  return "";
}

TEST(LocalContent, TheBuiltContextIsServedAtTheLocalAddressWithAFreshNoncePerResponse) {
  test_runtime().reset();
  framework::AppBuilder builder;
  auto context = brm::build_app_context(brm::local_page_assets());
  ASSERT_TRUE(context);
  framework::App app = brm::testing::build_app(builder, std::move(*context));

  auto page = test_runtime().fetch("local-content", "local-content://localhost/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->mime_type, "text/html");
  std::string body(page->body.begin(), page->body.end());
  EXPECT_NE(body.find("Cannot reach Brindlemarsh"), std::string::npos);
  std::string csp = header(*page, "Content-Security-Policy");
  EXPECT_NE(csp.find("'sha256-"), std::string::npos) << csp;
  EXPECT_NE(csp.find("'nonce-"), std::string::npos) << csp;

  // Any other path shows the same page, under a nonce of its own.
  auto other = test_runtime().fetch("local-content", "local-content://localhost/settings/x");
  ASSERT_TRUE(other);
  EXPECT_NE(std::string(other->body.begin(), other->body.end()).find("Cannot reach"),
            std::string::npos);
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
    EXPECT_EQ(framework::runtime_address(framework::url::parse(c.web).value()), c.runtime);
    std::string back = framework::web_address(c.runtime);
    EXPECT_EQ(back, framework::url::parse(c.web)->href());
  }
  for (const char* other : {"https://local-content.localhost/", "http://local-content.localhost:8/",
                            "http://x.local-content.localhost/", "http://127.0.0.1:3000/"}) {
    EXPECT_EQ(framework::runtime_address(framework::url::parse(other).value()),
              framework::url::parse(other)->href());
    EXPECT_EQ(framework::web_address(other), other);
  }
}

TEST(LocalContent, TheApplicationAtTheLocalAddressLoadsItsSchemeAndKeepsItsOrigin) {
  test_runtime().reset();
  framework::AppBuilder builder;
  builder.component(std::make_unique<framework::Opener>());
  builder.setup([](framework::App& app) {
    std::string app_url = "http://local-content.localhost";
    return brm::setup_app(app,
                          brm::SetupCapture{brm::parse_app_url(app_url).value(), app_url, false});
  });
  framework::App app = brm::testing::build_app(builder);
  app.run_loop(nullptr);
  EXPECT_EQ(test_runtime().window("main")->settings.url, "local-content://localhost/");
  // The retry button's reload, as the web view reports it: the application's own origin.
  EXPECT_TRUE(test_runtime().request_navigation("main", "local-content://localhost/"));
  EXPECT_TRUE(test_runtime().opened_uris().empty());
}

TEST(LocalContent, AHostedPageSendsTheLocalAddressToTheSystemBrowser) {
  test_runtime().reset();
  framework::AppBuilder builder;
  builder.component(std::make_unique<framework::Opener>());
  builder.setup([](framework::App& app) {
    std::string app_url = "https://brindlemarsh.app";
    return brm::setup_app(app,
                          brm::SetupCapture{brm::parse_app_url(app_url).value(), app_url, false});
  });
  framework::App app = brm::testing::build_app(builder);
  app.run_loop(nullptr);
  EXPECT_FALSE(test_runtime().request_navigation("main", "local-content://localhost/x"));
  EXPECT_FALSE(test_runtime().request_navigation("main", "http://local-content.localhost/y"));
  EXPECT_EQ(test_runtime().opened_uris(),
            (std::vector<std::string>{"http://local-content.localhost/x",
                                      "http://local-content.localhost/y"}));
}

TEST(LocalContent, WithoutAssetsNoSchemeIsRegistered) {
  test_runtime().reset();
  framework::AppBuilder builder;
  framework::App app = brm::testing::build_app(builder);
  EXPECT_FALSE(test_runtime().fetch("local-content", "local-content://localhost/"));
}

}  // namespace
