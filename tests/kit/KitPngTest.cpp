/*
 * Checks KitDecodePng on PNG files that png_fixture encodes in memory, so no picture files are
 * needed. The tests cover the conversion of sample layouts to 0xAARRGGBB, the order of rows, and
 * the refusal of damaged input, which must give null and not a partial bitmap.
 */
#include "kit/KitPng.h"
#include "tests/kit/PngFixture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace lumeta {

namespace {

using Bitmap = std::unique_ptr<KitMemBitmap>;
using png_fixture::Encode;
using png_fixture::Options;

// Takes ownership of the decoded bitmap; a refused file becomes a null Bitmap.
Bitmap Decode(const std::vector<unsigned char>& bytes) { return Bitmap(KitDecodePng(bytes.data(), bytes.size())); }

// Palette, transparency and interlacing keep their defaults, so Encode writes no palette or tRNS
// chunk unless a test adds one.
Options Kind(int colourType, int bitDepth) {
  Options options;
  options.colourType = colourType;
  options.bitDepth = bitDepth;
  return options;
}

// Two pixels per case, written in the file's own sample layout, and the
// 0xAARRGGBB values they must decode to.
TEST(KitPng, ConvertsEveryColourTypeToStraightAlphaArgb) {
  struct Case {
    const char* name;
    Options options;
    std::vector<unsigned char> samples;
    std::uint32_t expected[2];
  };
  Options palette = Kind(PNG_COLOR_TYPE_PALETTE, 8);
  palette.palette = {{0x11, 0x22, 0x33}, {0xAA, 0xBB, 0xCC}};
  // One alpha for two colours: entry 1 has none of its own and must decode as opaque.
  palette.transparency = {0x40};
  Options interlaced = Kind(PNG_COLOR_TYPE_RGBA, 8);
  interlaced.interlaced = true;
  // The alpha 0 pixel of the first case keeps its colour, which shows that colours are not
  // multiplied by alpha. In the 2-bit case 0x70 is 01 11 00 00 in binary, so the samples are 1 and
  // 3 of at most 3, scaled to 0x55 and 0xFF.
  const Case kCases[] = {
      {"RGBA 8", Kind(PNG_COLOR_TYPE_RGBA, 8), {0x10, 0x20, 0x30, 0x80, 0xFF, 0xEE, 0xDD, 0x00},
       {0x80102030u, 0x00FFEEDDu}},
      {"RGB 8 without alpha is opaque", Kind(PNG_COLOR_TYPE_RGB, 8), {0x10, 0x20, 0x30, 0xFF, 0xEE, 0xDD},
       {0xFF102030u, 0xFFFFEEDDu}},
      {"grey 8", Kind(PNG_COLOR_TYPE_GRAY, 8), {0x00, 0x7F}, {0xFF000000u, 0xFF7F7F7Fu}},
      {"grey with alpha", Kind(PNG_COLOR_TYPE_GRAY_ALPHA, 8), {0x40, 0x10, 0xC0, 0xFF},
       {0x10404040u, 0xFFC0C0C0u}},
      {"palette with transparency", palette, {0x00, 0x01}, {0x40112233u, 0xFFAABBCCu}},
      {"RGBA 16 is scaled to 8 bits", Kind(PNG_COLOR_TYPE_RGBA, 16),
       {0x10, 0x10, 0x20, 0x20, 0x30, 0x30, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x80, 0xFF, 0xFF, 0x00, 0x00},
       {0xFF102030u, 0x000080FFu}},
      {"grey 2 bits is expanded", Kind(PNG_COLOR_TYPE_GRAY, 2), {0x70}, {0xFF555555u, 0xFFFFFFFFu}},
      {"interlaced", interlaced, {0x01, 0x02, 0x03, 0xFF, 0x04, 0x05, 0x06, 0xFF}, {0xFF010203u, 0xFF040506u}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> file = Encode(2, 1, c.samples, c.options);
    // An empty file means the encoder failed, which must not be taken for a decoder fault.
    ASSERT_FALSE(file.empty());
    Bitmap bitmap = Decode(file);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), 2);
    EXPECT_EQ(bitmap->Height(), 1);
    EXPECT_EQ(bitmap->Pixels()[0], c.expected[0]);
    EXPECT_EQ(bitmap->Pixels()[1], c.expected[1]);
  }
}

TEST(KitPng, KeepsRowsInOrderTopToBottom) {
  // 300 rows need both bytes of the row code: row 255 is 0x00FF and row 256 is 0x0100, so the rows
  // checked straddle the carry.
  std::vector<unsigned char> file = png_fixture::EncodeRowCoded(3, 300);
  Bitmap bitmap = Decode(file);
  ASSERT_NE(bitmap, nullptr);
  for (int y : {0, 1, 255, 256, 299}) {
    EXPECT_EQ(png_fixture::CodedY(bitmap->Row(y)[2]), y);
    EXPECT_EQ(png_fixture::CodedX(bitmap->Row(y)[2]), 2);
  }
}

TEST(KitPng, RejectsBytesThatAreNotAWholePng) {
  std::vector<unsigned char> good = png_fixture::EncodeArgb(2, 2, {1, 2, 3, 4});
  // The untouched file must decode, or the refusals below would prove nothing.
  ASSERT_NE(Decode(good), nullptr);

  std::vector<unsigned char> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  std::vector<unsigned char> badSignature = good;
  badSignature[1] = 'Q';
  std::vector<unsigned char> damaged = good;
  // The end chunk is 12 bytes long, so size - 13 is the last byte of that checksum.
  damaged[good.size() - 13] ^= 0xFF;  // the checksum of the image data, just before the end chunk
  std::vector<unsigned char> signatureOnly(good.begin(), good.begin() + 8);
  std::vector<unsigned char> shorterThanSignature(good.begin(), good.begin() + 7);
  // A header that claims 100000 x 100000 pixels must not be allocated.
  std::vector<unsigned char> huge = good;
  // 100000 as a big-endian 32-bit number, 0x000186A0.
  const unsigned char kHugeSide[] = {0x00, 0x01, 0x86, 0xA0};
  for (int i = 0; i < 4; ++i) {
    // The width starts at 16, after the 8-byte signature and the header chunk's length and type;
    // the height follows at 20.
    huge[16 + i] = kHugeSide[i];
    huge[20 + i] = kHugeSide[i];
  }
  // With a valid checksum, so that only the size can make it fail.
  uLong crc = crc32(0L, huge.data() + 12, 17);
  // The checksum covers the 4 type bytes and 13 data bytes from offset 12, so it is stored at 29,
  // high byte first.
  for (int i = 0; i < 4; ++i) huge[29 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));

  struct Case {
    const char* name;
    const std::vector<unsigned char>* bytes;
  };
  const Case kCases[] = {
      {"truncated", &truncated},         {"bad signature", &badSignature},
      {"damaged data", &damaged},        {"signature only", &signatureOnly},
      {"fewer than 8 bytes", &shorterThanSignature}, {"huge header", &huge},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(*c.bytes), nullptr);
  }
  EXPECT_EQ(KitDecodePng(nullptr, 100), nullptr);
}

}  // namespace

}  // namespace lumeta
