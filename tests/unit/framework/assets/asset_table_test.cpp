/*
 * Checks that an asset table serves Brotli-compressed files by exact path once they decompress,
 * lists them still compressed and pointing at the caller's bytes, and joins global CSP hashes with
 * a page's own. Also checks that the decompressor takes only a whole stream with nothing after it,
 * and that it handles output too large for one chunk.
 */
#include "framework/assets/asset_table.h"

#include <gtest/gtest.h>

#include <string>

#include "compressed_fixture.h"
#include "framework/assets/brotli_stream.h"

namespace {

using framework::assets::AssetTable;
using framework::assets::CspHash;
using framework::assets::CspHashKind;
using framework::assets::PageHashes;
using framework::assets::StoredAsset;

// An absent result prints as "<absent>" so that a failure message stays readable.
std::string text(const std::optional<std::vector<std::uint8_t>>& bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<absent>";
}

TEST(AssetTable, FourOperations) {
  const auto index = brotli("<p>index</p>");
  const auto app = brotli("console.log(1)");
  const std::vector<std::uint8_t> broken = {0x1b, 0xff, 0x00, 0x12};
  const StoredAsset files[] = {{"/index.html", index}, {"/app.js", app}, {"/broken.css", broken}};
  const CspHash global[] = {{CspHashKind::style, "'sha256-global'"}};
  const CspHash index_hashes[] = {{CspHashKind::script, "'sha256-a'"},
                                  {CspHashKind::script, "'sha256-b'"}};
  const PageHashes pages[] = {{"/index.html", index_hashes}};
  // The listing below points into these arrays, so they must outlive the table.
  AssetTable table(files, global, pages);

  table.prepare();
  EXPECT_EQ(text(table.get("/index.html")), "<p>index</p>");
  EXPECT_EQ(text(table.get("/app.js")), "console.log(1)");
  // Exact keys only, and bytes that do not decompress count as absent.
  for (const char* path : {"index.html", "/index.html/", "/INDEX.html", "/", "/broken.css"})
    EXPECT_FALSE(table.get(path).has_value()) << path;

  const auto listed = table.list();
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].path, "/index.html");
  EXPECT_EQ(listed[1].path, "/app.js");
  EXPECT_EQ(listed[0].bytes.data(), index.data());  // still compressed, not copied

  // Global hashes come first, followed by the page's own in order, and a page with no entry gets
  // only the global ones.
  EXPECT_EQ(table.csp_hashes("/index.html"),
            (std::vector<CspHash>{global[0], index_hashes[0], index_hashes[1]}));
  EXPECT_EQ(table.csp_hashes("/app.js"), (std::vector<CspHash>{global[0]}));
}

TEST(BrotliStream, RejectsTruncatedOrTrailingBytes) {
  const std::string original(5000, 'x');
  // 5000 characters plus the four of "tail" give the 5004 bytes checked below.
  auto stream = brotli(original + "tail");
  ASSERT_TRUE(framework::assets::brotli_decompress(stream).has_value());
  EXPECT_EQ(framework::assets::brotli_decompress(stream)->size(), 5004u);

  // Dropping the last byte or adding one must both fail, so the decoder must end exactly at the
  // stream's end; empty input fails too.
  auto truncated = stream;
  truncated.pop_back();
  EXPECT_FALSE(framework::assets::brotli_decompress(truncated).has_value());
  auto trailing = stream;
  trailing.push_back(0);
  EXPECT_FALSE(framework::assets::brotli_decompress(trailing).has_value());
  EXPECT_FALSE(framework::assets::brotli_decompress({}).has_value());
}

TEST(BrotliStream, LargeOutputSpansManyChunks) {
  std::string big;
  // Twenty thousand numbers of up to three digits each, so the decoded text spans many output
  // chunks.
  for (int i = 0; i < 20000; ++i) big += std::to_string(i * 7919 % 1000);
  const auto out = framework::assets::brotli_decompress(brotli(big));
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(std::string(out->begin(), out->end()), big);
}

}  // namespace
