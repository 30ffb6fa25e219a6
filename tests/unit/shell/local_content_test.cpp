#include "framework/core/local_content.h"

#include <gtest/gtest.h>

#include <string>

#include "context/app_context.h"
#include "context/local_page.h"
#include "framework/core/app.h"
#include "runtime/test/test_runtime.h"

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
  framework::App app = builder.build(std::move(*context)).value();

  auto page = test_runtime().fetch("local-content", framework::kLocalContentAddress);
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

TEST(LocalContent, WithoutAssetsNoSchemeIsRegistered) {
  test_runtime().reset();
  framework::AppBuilder builder;
  framework::App app = builder.build(framework::AppContext{}).value();
  EXPECT_FALSE(test_runtime().fetch("local-content", framework::kLocalContentAddress));
}

}  // namespace
