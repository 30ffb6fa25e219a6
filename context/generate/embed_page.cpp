// Build step: compresses a page with Brotli and hashes its inline script, writing both as a
// C++ header, so the stored hash always matches the page as served.
#include <brotli/encode.h>
#include <sodium.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Everything between the first script element's opening and closing tags.
bool inline_script(const std::string& page, std::string& script) {
  const std::size_t open = page.find("<script");
  if (open == std::string::npos) return false;
  const std::size_t body = page.find('>', open);
  const std::size_t close = page.find("</script>", body);
  if (body == std::string::npos || close == std::string::npos) return false;
  script = page.substr(body + 1, close - body - 1);
  return true;
}

std::string sha256_source(const std::string& text) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  char b64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(b64, sizeof b64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return "'sha256-" + std::string(b64) + "'";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: embed_page <page.html> <output.h> [namespace]\n";
    return 2;
  }
  const std::string name_space = argc == 4 ? argv[3] : "brm::generated";
  std::ifstream in(argv[1], std::ios::binary);
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    std::cerr << "embed_page: cannot read " << argv[1] << '\n';
    return 1;
  }
  std::string script;
  if (!inline_script(page, script)) {
    std::cerr << "embed_page: " << argv[1] << " has no inline script\n";
    return 1;
  }
  if (sodium_init() < 0) return 1;

  std::vector<std::uint8_t> compressed(BrotliEncoderMaxCompressedSize(page.size()));
  std::size_t size = compressed.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT,
                             page.size(), reinterpret_cast<const std::uint8_t*>(page.data()), &size,
                             compressed.data())) {
    std::cerr << "embed_page: compression failed\n";
    return 1;
  }
  compressed.resize(size);

  std::ostringstream out;
  out << "// Written when the program is built from " << argv[1] << ".\n"
      << "#pragma once\n\n#include <cstdint>\n#include <string_view>\n\n"
      << "namespace " << name_space << " {\n\n"
      << "inline constexpr std::uint8_t kIndexHtmlBrotli[] = {";
  for (std::size_t i = 0; i < compressed.size(); ++i)
    out << (i % 16 == 0 ? "\n   " : "") << ' ' << unsigned(compressed[i]) << ',';
  out << "\n};\n\ninline constexpr std::string_view kIndexHtmlScriptHash = \""
      << sha256_source(script) << "\";\n\n}  // namespace " << name_space << "\n";

  std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
  file << out.str();
  return file.good() ? 0 : 1;
}
