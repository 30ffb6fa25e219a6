/*
 * Tests serve, which answers a path from an AssetTable of Brotli-compressed files with the
 * decompressed body, a content type and a policy. Pages have their nonce placeholder replaced and
 * get a policy extended with their listed hashes and the nonce. Other files come back as stored
 * with an empty policy, and unknown paths fall back to /index.html. Fixture builds one page and
 * one script, and fresh_nonce supplies the nonce when the caller gives none.
 */
#include "framework/assets/local_content_response.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "compressed_fixture.h"
#include "framework/assets/asset_table.h"

namespace {

using framework::assets::AssetTable;
using framework::assets::CspHash;
using framework::assets::CspHashKind;
using framework::assets::PageHashes;
using framework::assets::serve;
using framework::assets::StoredAsset;

constexpr std::string_view kPolicy =
    "default-src 'self'; script-src 'self' 'unsafe-inline'; style-src 'self' 'unsafe-inline'";

// Members initialise in declaration order, so index and script exist before files names them, and
// hashes exists before pages.
struct Fixture {
  std::vector<std::uint8_t> index = brotli(
      "<style nonce=\"__BRM_STYLE_NONCE__\">p{}</style><script>go()</script>"
      "<b nonce=\"__BRM_STYLE_NONCE__\"></b>");
  std::vector<std::uint8_t> script = brotli("go()");
  StoredAsset files[2] = {{"/index.html", index}, {"/app.js", script}};
  CspHash hashes[1] = {{CspHashKind::script, "'sha256-abc'"}};
  PageHashes pages[1] = {{"/index.html", hashes}};
  AssetTable table{files, {}, pages};
};

std::string body(const framework::assets::LocalResponse& r) {
  return std::string(r.body.begin(), r.body.end());
}

// The placeholder is replaced in every element that carries it. The script hash joins script-src
// and 'nonce-N0nce' joins style-src, each after the sources kPolicy already lists.
TEST(LocalContent, PageGetsTheNonceAndItsHashesInThePolicy) {
  Fixture f;
  const auto r = serve(f.table, kPolicy, "/index.html", "N0nce");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->mime_type, "text/html");
  EXPECT_EQ(body(*r),
            "<style nonce=\"N0nce\">p{}</style><script>go()</script><b nonce=\"N0nce\"></b>");
  EXPECT_EQ(r->csp,
            "default-src 'self'; script-src 'self' 'unsafe-inline' 'sha256-abc'; "
            "style-src 'self' 'unsafe-inline' 'nonce-N0nce'");
}

TEST(LocalContent, UnknownPathsFallBackToTheIndexPage) {
  Fixture f;
  // The root, the empty path, a near miss of the page name and a path with a query all count as
  // unknown.
  for (const char* path : {"/", "", "/settings", "/index.htm", "/deep/link?x=1"}) {
    const auto r = serve(f.table, kPolicy, path, "n");
    ASSERT_TRUE(r.has_value()) << path;
    EXPECT_EQ(r->mime_type, "text/html") << path;
    // The page's own hashes go with it, whatever path was asked for.
    EXPECT_NE(r->csp.find("'sha256-abc'"), std::string::npos) << path;
    EXPECT_EQ(body(*r).rfind("<style nonce=\"n\">", 0), 0u) << path;
  }
}

// A script comes back decompressed but otherwise exactly as stored, with no nonce substitution and
// an empty csp.
TEST(LocalContent, NonPageAssetsCarryNoPolicyAndAreNotRewritten) {
  Fixture f;
  const auto r = serve(f.table, kPolicy, "/app.js", "n");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->mime_type, "text/javascript");
  EXPECT_EQ(body(*r), "go()");
  EXPECT_TRUE(r->csp.empty());
}

// With no /index.html stored, an unknown path gets no response, while a stored file still does.
TEST(LocalContent, NothingToServeWithoutTheFallbackPage) {
  const std::vector<std::uint8_t> js = brotli("x");
  const StoredAsset files[] = {{"/app.js", js}};
  const AssetTable table(files, {}, {});
  EXPECT_FALSE(serve(table, kPolicy, "/missing", "n").has_value());
  EXPECT_TRUE(serve(table, kPolicy, "/app.js", "n").has_value());
}

// With no nonce argument each response draws a fresh one, so twenty pages give twenty distinct
// policies.
TEST(LocalContent, EveryResponseGetsAFreshNonce) {
  Fixture f;
  std::set<std::string> policies;
  for (int i = 0; i < 20; ++i) {
    const auto r = serve(f.table, kPolicy, "/index.html");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(body(*r).find("__BRM_STYLE_NONCE__"), std::string::npos);
    policies.insert(r->csp);
  }
  EXPECT_EQ(policies.size(), 20u);
  const std::string nonce = framework::assets::fresh_nonce();
  EXPECT_EQ(nonce.size(), 24u);  // 16 bytes, base64 with padding
  EXPECT_EQ(
      nonce.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
      std::string::npos);
}

}  // namespace
