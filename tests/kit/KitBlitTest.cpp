/*
 * Checks KitBlit on bitmaps of at most sixteen pixels, and the sizes KitMemBitmap::Create accepts.
 * Each blit test builds its own source and destination, draws once per case and reads the result
 * back through Pixels(). The cases sit in tables whose names go into the trace, so a failure tells
 * which row it came from.
 */
#include "kit/KitBlit.h"
#include "kit/KitMemBitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace lumeta {

namespace {

using Bitmap = std::unique_ptr<KitMemBitmap>;

// Fills width * height pixels as one run without testing what Create returned, so the sides must
// be ones that Create accepts.
Bitmap Filled(int width, int height, std::uint32_t colour) {
  Bitmap bitmap(KitMemBitmap::Create(width, height));
  for (int i = 0; i < width * height; ++i) bitmap->Pixels()[i] = colour;
  return bitmap;
}

// The shift selects the byte, 24 being alpha: Channel(0xFF102030, 16) is 0x10.
int Channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// Each colour channel becomes destination + (source - destination) * alpha / 255 * weight, with
// the weight held to 0..1. At weight 0.25 a channel going from 0 to 200 (0xC8) lands on 50 (0x32),
// and one going from 200 to 0 lands on 150 (0x96). The half alpha case also expects an opaque
// destination to stay opaque.
TEST(KitBlit, AlphaModeMovesEachChannelBySourceAlphaTimesWeight) {
  struct Case {
    const char* name;
    std::uint32_t destination;
    std::uint32_t source;
    float weight;
    std::uint32_t expected;
  };
  const Case kCases[] = {
      {"alpha 0 leaves the destination", 0xFF102030u, 0x00FFFFFFu, 1.0f, 0xFF102030u},
      {"alpha 255 at weight 1 replaces", 0xFF102030u, 0xFFC08040u, 1.0f, 0xFFC08040u},
      {"weight 0.25 moves a quarter of the way", 0xFF000000u, 0xFFC8A064u, 0.25f, 0xFF322819u},
      {"weight 0.25 downwards too", 0xFFC8A064u, 0xFF000000u, 0.25f, 0xFF96784Bu},
      {"half alpha moves half way", 0xFF000000u, 0x80FEFEFEu, 1.0f, 0xFF7F7F7Fu},
      {"weight 0 draws nothing", 0xFF102030u, 0xFFC08040u, 0.0f, 0xFF102030u},
      {"negative weight draws nothing", 0xFF102030u, 0xFFC08040u, -1.0f, 0xFF102030u},
      {"weight above 1 counts as 1", 0xFF102030u, 0xFFC08040u, 3.0f, 0xFFC08040u},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Bitmap destination = Filled(1, 1, c.destination);
    Bitmap source = Filled(1, 1, c.source);
    EXPECT_TRUE(KitBlit(destination.get(), source.get(), 0, 0, KitRect{0, 0, 1, 1}, c.weight, KitBlitMode::Alpha));
    std::uint32_t got = destination->Pixels()[0];
    // One step of tolerance leaves the rounding open: half alpha gives 254 * 128 / 255, about
    // 127.5, so 127 and 128 both pass.
    for (int shift : {0, 8, 16, 24}) EXPECT_NEAR(Channel(got, shift), Channel(c.expected, shift), 1) << shift;
  }
}

TEST(KitBlit, CopyModeReplacesPixelsAlphaIncluded) {
  Bitmap destination = Filled(2, 1, 0xFF102030u);
  // Alpha 0 tells the modes apart: Alpha mode would leave the destination as it was, Copy must
  // write the pixel whole.
  Bitmap source = Filled(2, 1, 0x00ABCDEFu);
  EXPECT_TRUE(KitBlit(destination.get(), source.get(), 0, 0, KitRect{0, 0, 2, 1}, 1.0f, KitBlitMode::Copy));
  EXPECT_EQ(destination->Pixels()[0], 0x00ABCDEFu);
  EXPECT_EQ(destination->Pixels()[1], 0x00ABCDEFu);
}

// A 4 x 4 source whose pixels number themselves, blitted onto a 4 x 4
// destination of zeros; the expected map lists the source index landing
// on each destination pixel, -1 where nothing may be written.
TEST(KitBlit, ClipsToSourceAndDestination) {
  // The rectangle is left, top, right, bottom, with right and bottom excluded. The entries of
  // expected count source pixels from 1, row by row.
  struct Case {
    const char* name;
    int destX, destY;
    KitRect rect;
    int expected[16];
  };
  // Clipping one side moves the other along. With source origin (-1, -1) and destination (0, 0),
  // source pixel (0, 0) lands on (1, 1), which is entry 5 and holds 1. With destination (-3, -2),
  // the first pixel visible is source (3, 2), number 2 * 4 + 3 + 1 = 12. In the last case the
  // shifted destination exceeds a 32-bit int.
  const Case kCases[] = {
      {"whole picture", 0, 0, {0, 0, 4, 4}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"source rectangle beyond the source", 2, 2, {2, 2, 9, 9}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 11, 12, -1, -1, 15, 16}},
      {"negative source origin shifts the destination", 0, 0, {-1, -1, 2, 2}, {-1, -1, -1, -1, -1, 1, 2, -1, -1, 5, 6, -1, -1, -1, -1, -1}},
      {"destination beyond the right and bottom", 3, 3, {0, 0, 4, 4}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1}},
      {"negative destination", -3, -2, {0, 0, 4, 4}, {12, -1, -1, -1, 16, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
      {"wholly outside the destination", 4, 0, {0, 0, 4, 4}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
      {"empty source rectangle", 0, 0, {2, 2, 2, 3}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
      {"extreme coordinates do not wrap", 0x7FFFFFF0, 0, {-0x7FFFFFFF, 0, 0x7FFFFFFF, 4}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Bitmap source(KitMemBitmap::Create(4, 4));
    // Opaque pixels at weight 1 come out the same in both modes, so one expected table serves Copy
    // and Alpha.
    for (int i = 0; i < 16; ++i) source->Pixels()[i] = 0xFF000000u | static_cast<std::uint32_t>(i + 1);
    Bitmap destination = Filled(4, 4, 0u);
    for (KitBlitMode mode : {KitBlitMode::Copy, KitBlitMode::Alpha}) {
      // Cleared for each mode; otherwise pixels left by Copy would hide an Alpha blit that wrote
      // nothing.
      for (int i = 0; i < 16; ++i) destination->Pixels()[i] = 0u;
      // A blit clipped away to nothing still answers true; false is for refused arguments.
      EXPECT_TRUE(KitBlit(destination.get(), source.get(), c.destX, c.destY, c.rect, 1.0f, mode));
      for (int i = 0; i < 16; ++i) {
        std::uint32_t want = c.expected[i] < 0 ? 0u : 0xFF000000u | static_cast<std::uint32_t>(c.expected[i]);
        EXPECT_EQ(destination->Pixels()[i], want) << "pixel " << i << " mode " << static_cast<int>(mode);
      }
    }
  }
}

TEST(KitBlit, RefusesMissingBitmapsAndUnknownModes) {
  Bitmap bitmap = Filled(1, 1, 0u);
  EXPECT_FALSE(KitBlit(nullptr, bitmap.get(), 0, 0, KitRect{0, 0, 1, 1}, 1.0f, KitBlitMode::Copy));
  EXPECT_FALSE(KitBlit(bitmap.get(), nullptr, 0, 0, KitRect{0, 0, 1, 1}, 1.0f, KitBlitMode::Copy));
  // The cast makes a mode value that is neither Copy nor Alpha.
  EXPECT_FALSE(KitBlit(bitmap.get(), bitmap.get(), 0, 0, KitRect{0, 0, 1, 1}, 1.0f, static_cast<KitBlitMode>(7)));
}

TEST(KitBitmaps, CreateRefusesSidesOutsideTheLimits) {
  // Zero, negative and oversized sides, with zero and oversized ones tried both as width and as
  // height.
  const int kSides[][2] = {{0, 1}, {1, 0}, {-5, 5}, {16385, 1}, {1, 1 << 30}};
  for (const auto& side : kSides) {
    SCOPED_TRACE(side[0]);
    EXPECT_EQ(KitMemBitmap::Create(side[0], side[1]), nullptr);
  }
  Bitmap fresh(KitMemBitmap::Create(3, 2));
  ASSERT_NE(fresh, nullptr);
  // A new bitmap starts out as zeros, so transparent.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(fresh->Pixels()[i], 0u);
}

}  // namespace

}  // namespace lumeta
