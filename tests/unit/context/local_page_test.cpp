#include "context/local_page.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string source_page() {
  std::ifstream in(BRM_SOURCE_DIR "/dist/index.html", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string served_page() {
  const auto bytes = brm::context::local_page_assets().get("/index.html");
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

TEST(LocalPage, StoredBytesDecompressToThePage) {
  const auto table = brm::context::local_page_assets();
  ASSERT_EQ(table.files.size(), 1u);
  EXPECT_EQ(table.files[0].path, "/index.html");
  const std::string page = served_page();
  EXPECT_EQ(page, source_page());
  EXPECT_LT(table.files[0].bytes.size(), page.size());
}

TEST(LocalPage, StoredHashIsTheHashOfTheServedScript) {
  const std::string page = served_page();
  const std::size_t open = page.find("<script>");
  const std::size_t close = page.find("</script>");
  ASSERT_NE(open, std::string::npos);
  ASSERT_NE(close, std::string::npos);
  const std::string script = page.substr(open + 8, close - open - 8);

  ASSERT_GE(sodium_init(), 0);
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(script.data()), script.size());
  char b64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(b64, sizeof b64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  const std::string expected = "'sha256-" + std::string(b64) + "'";

  const auto hashes = brm::context::local_page_assets().csp_hashes("/index.html");
  ASSERT_EQ(hashes.size(), 1u);
  EXPECT_EQ(hashes[0].kind, framework::assets::CspHashKind::script);
  EXPECT_EQ(hashes[0].source, expected);
  EXPECT_EQ(hashes[0].source.size(), 53u);
  EXPECT_TRUE(brm::context::local_page_assets().csp_hashes("/other.html").empty());
}

// The parts of the page in the order they must appear.
TEST(LocalPage, PageHoldsItsPartsInOrder) {
  const std::string page = served_page();
  const char* parts[] = {
      "<!doctype html>",
      "<html lang=\"en\">",
      "<meta charset=\"UTF-8\" />",
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\" />",
      "<title>Brindlemarsh \xE2\x80\x94 Offline</title>",
      "<style nonce=\"__BRM_STYLE_NONCE__\">",
      "color-scheme: light dark;",
      "font-family: system-ui, -apple-system, 'Segoe UI', sans-serif;",
      "background: #0f172a;",
      "color: #f8fafc;",
      "max-width: 28rem;",
      "margin: 0 0 0.75rem;",
      "color: #cbd5e1;",
      "padding: 0.65rem 1.25rem;",
      "background: #3b82f6;",
      "button:hover {\n        background: #2563eb;",
      "</style>",
      "<main>",
      "<h1>Cannot reach Brindlemarsh</h1>",
      ("Check your internet connection, then try again. Your data stays on Brindlemarsh "
       "servers \xE2\x80\x94\n        this app does not work offline."),
      "<button type=\"button\" id=\"retry\">Try again</button>",
      "</main>",
      "<script>",
      "getElementById('retry')",
      "window.location.reload()",
      "</script>",
  };
  std::size_t at = 0;
  for (const char* part : parts) {
    const std::size_t found = page.find(part, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << part;
    at = found + std::char_traits<char>::length(part);
  }
  EXPECT_EQ(page.find("<script", page.find("<script>") + 1), std::string::npos);
}

}  // namespace
