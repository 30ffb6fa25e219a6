// Run where libpcre2-8, libbrotlidec and libsodium cannot be opened (see CMakeLists.txt): each
// caller fails as it fails for bad input, with a text that names the library, and nothing
// crashes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/assets/asset_table.h"
#include "framework/assets/local_content_response.h"
#include "framework/updater/installer_launch.h"
#include "framework/updater/minisign.h"
#include "framework/url/pattern/regexp.h"
#include "framework/url/pattern/url_pattern.h"
#include "tests/support/temp_environment.h"
#include "tests/unit/framework/assets/compressed_fixture.h"

namespace {

using ::testing::HasSubstr;

TEST(AbsentLibraries, ExpressionsDoNotCompileAndSaySo) {
  auto regexp = framework::url::pattern::Regexp::compile("(a|b)+c", false);
  ASSERT_FALSE(regexp);
  EXPECT_THAT(regexp.error(), HasSubstr("regular expressions are not available"));
  EXPECT_THAT(regexp.error(), HasSubstr("libpcre2-8.so.0"));
  // Asking again answers the same: the failed opening is kept, not retried into a crash.
  auto again = framework::url::pattern::Regexp::compile("x", true);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), regexp.error());

  framework::url::pattern::PatternInit init;
  init.pathname = "/calls/(\\d+)";
  auto grouped = framework::url::pattern::UrlPattern::create(init);
  ASSERT_FALSE(grouped);
  EXPECT_THAT(grouped.error(), HasSubstr("libpcre2-8.so.0"));
  // Text and wildcards match without an expression, so they need no library.
  init.pathname = "/calls/*";
  auto plain = framework::url::pattern::UrlPattern::create(init);
  ASSERT_TRUE(plain) << plain.error();
  EXPECT_TRUE(plain->test("https://example.com/calls/42"));
  EXPECT_FALSE(plain->test("https://example.com/notes/42"));
}

TEST(AbsentLibraries, StoredFilesAreNotServed) {
  using framework::assets::StoredAsset;
  const auto index = brotli("<p>index</p>");
  const StoredAsset files[] = {{"/index.html", index}};
  const framework::assets::AssetTable table(files, {}, {});
  EXPECT_FALSE(table.get("/index.html").has_value());
  EXPECT_FALSE(framework::assets::serve(table, "default-src 'self'", "/index.html", "nonce"));
}

TEST(AbsentLibraries, RandomBytesAndSignaturesFailWithTheirCallersErrors) {
  try {
    (void)framework::assets::fresh_nonce();
    ADD_FAILURE() << "a nonce without libsodium";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("libsodium.so.23"));
  }

  const std::vector<std::uint8_t> data = {'d', 'a', 't', 'a'};
  const framework::Status verified = framework::updater::verify_minisign({}, {}, data);
  ASSERT_FALSE(verified.ok());
  EXPECT_THAT(verified.error(), HasSubstr("the signature cannot be checked"));
  EXPECT_THAT(verified.error(), HasSubstr("libsodium.so.23"));
  // The texts are base64, which libsodium decodes too.
  const framework::Status whole =
      framework::updater::verify_package_signature(data, "c2lnbmF0dXJl", "a2V5");
  ASSERT_FALSE(whole.ok());
  EXPECT_THAT(whole.error(), HasSubstr("libsodium.so.23"));

  test_support::TempDir tmp;
  test_support::ScopedEnv tmpdir{"TMPDIR", tmp.path()};
  const std::vector<std::uint8_t> msi = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1, 7};
  auto prepared = framework::updater::prepare_installer(msi, "Brindlemarsh", "0.2.0");
  ASSERT_FALSE(prepared);
  EXPECT_EQ(prepared.error(), "the random-number source is not available");
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

}  // namespace
