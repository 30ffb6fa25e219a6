// The bundle icons on disk: what the packager and the Windows icon resource take.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> read(const std::string& name) {
  std::ifstream in(BRM_SOURCE_DIR "/icons/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t be32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
std::uint32_t le32(const std::uint8_t* p) {
  return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}
std::uint16_t le16(const std::uint8_t* p) {
  return std::uint16_t(p[1] << 8 | p[0]);
}

// Width of an RGBA PNG (colour type 6, 8 bits), or 0 when it is not one.
std::uint32_t rgba_png_size(const std::uint8_t* p, std::size_t n) {
  static const std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (n < 33 || !std::equal(std::begin(kSignature), std::end(kSignature), p)) return 0;
  if (std::string(p + 12, p + 16) != "IHDR" || p[24] != 8 || p[25] != 6) return 0;
  return be32(p + 16) == be32(p + 20) ? be32(p + 16) : 0;
}

TEST(Icons, PngFilesHaveTheirSizes) {
  const std::pair<const char*, std::uint32_t> files[] = {
      {"32x32.png", 32}, {"128x128.png", 128}, {"128x128@2x.png", 256}};
  for (const auto& [name, size] : files) {
    const auto bytes = read(name);
    EXPECT_EQ(rgba_png_size(bytes.data(), bytes.size()), size) << name;
  }
}

TEST(Icons, IcoHoldsSixPngImagesInResourceOrder) {
  const auto ico = read("icon.ico");
  ASSERT_GE(ico.size(), 6u);
  EXPECT_EQ(le16(&ico[0]), 0);
  EXPECT_EQ(le16(&ico[2]), 1);
  ASSERT_EQ(le16(&ico[4]), 6);
  const std::uint32_t sizes[] = {32, 16, 24, 48, 64, 256};
  for (int i = 0; i < 6; ++i) {
    const std::uint8_t* entry = &ico[6 + 16 * i];
    EXPECT_EQ(entry[0] == 0 ? 256u : entry[0], sizes[i]);
    EXPECT_EQ(le16(entry + 6), 32) << "bits per pixel of image " << i;
    const std::uint32_t length = le32(entry + 8), offset = le32(entry + 12);
    ASSERT_LE(std::size_t(offset) + length, ico.size());
    EXPECT_EQ(rgba_png_size(&ico[offset], length), sizes[i]) << "image " << i;
  }
}

TEST(Icons, IcnsIsAWellFormedContainerOfPngs) {
  const auto icns = read("icon.icns");
  ASSERT_GE(icns.size(), 8u);
  EXPECT_EQ(std::string(icns.begin(), icns.begin() + 4), "icns");
  ASSERT_EQ(be32(&icns[4]), icns.size());
  std::size_t at = 8, images = 0;
  while (at + 8 <= icns.size()) {
    const std::uint32_t length = be32(&icns[at + 4]);
    ASSERT_GE(length, 8u);
    ASSERT_LE(at + length, icns.size());
    EXPECT_GT(rgba_png_size(&icns[at + 8], length - 8), 0u)
        << std::string(&icns[at], &icns[at + 4]);
    at += length;
    ++images;
  }
  EXPECT_EQ(at, icns.size());
  EXPECT_GE(images, 1u);
}

}  // namespace
