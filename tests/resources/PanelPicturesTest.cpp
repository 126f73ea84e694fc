// The editor trusts the committed pictures blindly: it derives every draw
// area from a picture's size and frame count, picks frames by value, and
// relies on transparent parts of the rings and bars to let the panel show
// through. These tests decode the files the plug-in embeds and check those
// promises, so a regenerated picture that breaks the layout fails here and
// not on screen. Every picture is checked at each of the three scales: at
// 1.5x and 2x a frame of w x h pixels is ceil(w s) x ceil(h s), and the
// larger scales' Mix rings are stored as 256 colours with alpha.

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace lumeta {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kColourTypeRgb = 2;
constexpr int kColourTypeRgba = 6;
constexpr int kColourTypePalette = 3;

struct Scale {
  const char* folder;
  double factor;
};
constexpr Scale kScales[] = {{"", 1.0}, {"1.5x/", 1.5}, {"2x/", 2.0}};

int Scaled(int pixels, double factor) { return static_cast<int>(std::ceil(pixels * factor - 1e-9)); }

enum class Content {
  Opaque,    // the panel, the information picture and the stage pad
  Pointer,   // knob pointer on a transparent ground
  Ring,      // Mix ring growing clockwise, frame 1 empty
  FromLeft,  // Freq bar: from the left edge to the frame's position
  ToRight,   // sweep-range bar: from the frame's position to the right edge
  Marker,    // swept-frequency marker at the frame's position
};

struct PictureCase {
  const char* file;
  int width;
  int height;
  int frames;
  bool alpha;
  Content content;
  double factor = 1.0;  // the scale the sizes are for
};

// A 1x case at another scale: the same frames, each of the scale's size.
PictureCase AtScale(const PictureCase& c, double factor) {
  PictureCase scaled = c;
  scaled.width = Scaled(c.width, factor);
  scaled.height = Scaled(c.height / c.frames, factor) * c.frames;
  scaled.factor = factor;
  return scaled;
}

constexpr PictureCase kCases[] = {
    {"bg.png", 424, 104, 1, true, Content::Opaque},           {"knob.png", 31, 3968, 128, true, Content::Pointer},
    {"stages.png", 67, 174, 6, false, Content::Opaque},       {"knob_rot_1.png", 41, 5248, 128, true, Content::Ring},
    {"knob_rot_2.png", 41, 5248, 128, true, Content::Ring},   {"knob_rot_3.png", 41, 5248, 128, true, Content::Ring},
    {"knob_rot_4.png", 41, 5248, 128, true, Content::Ring},   {"knob_rot_5.png", 41, 5248, 128, true, Content::Ring},
    {"knob_rot_6.png", 41, 5248, 128, true, Content::Ring},   {"freq__mask.png", 81, 395, 79, true, Content::FromLeft},
    {"depth__mask.png", 81, 395, 79, true, Content::ToRight}, {"lfo__mask.png", 81, 395, 79, true, Content::Marker},
    {"info.png", 424, 104, 1, true, Content::Opaque},
};

// A picture as the file states it (header fields) and as libpng decodes it
// (always 8-bit RGBA, opaque where the file has no alpha).
struct Picture {
  bool decoded = false;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bitDepth = 0;
  int colourType = -1;
  bool alphaInFile = false;  // alpha channel or a transparency chunk
  std::vector<std::uint8_t> rgba;

  const std::uint8_t* Pixel(int x, int y) const {
    return &rgba[(static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 4];
  }
  int Alpha(int x, int y) const { return Pixel(x, y)[3]; }
};

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

Picture Load(const char* file) {
  Picture pic;
  std::ifstream in(std::string(LUMETA_IMG_DIR) + "/" + file, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Signature (8), IHDR length and tag (8), then width, height, depth, colour type.
  if (bytes.size() < 26 || png_sig_cmp(bytes.data(), 0, 8) != 0 || std::memcmp(&bytes[12], "IHDR", 4) != 0) {
    return pic;
  }
  pic.width = BigEndian32(&bytes[16]);
  pic.height = BigEndian32(&bytes[20]);
  pic.bitDepth = bytes[24];
  pic.colourType = bytes[25];

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    return pic;
  }
  pic.alphaInFile = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_RGBA;
  pic.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pic.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return pic;
  }
  pic.decoded = image.width == pic.width && image.height == pic.height;
  return pic;
}

// Frame k (from 1) of an N-frame strip starts at this row.
int FrameTop(int height, int frames, int k) {
  return static_cast<int>(static_cast<double>(height) * (k - 1) / frames + 0.5);
}

struct Coverage {
  int visible = 0;    // pixels with any alpha
  int solid = 0;      // fully opaque pixels
  long alphaSum = 0;  // coverage in 1/255 of a pixel
  int minX = 1 << 30;
  int maxX = -1;
};

Coverage Measure(const Picture& pic, int top, int frameHeight) {
  Coverage c;
  for (int y = top; y < top + frameHeight; ++y) {
    for (int x = 0; x < static_cast<int>(pic.width); ++x) {
      const int a = pic.Alpha(x, y);
      if (a == 0) continue;
      c.alphaSum += a;
      ++c.visible;
      if (a == 255) ++c.solid;
      c.minX = std::min(c.minX, x);
      c.maxX = std::max(c.maxX, x);
    }
  }
  return c;
}

// Clockwise angle from straight up, in degrees, of the alpha-weighted
// centroid of a frame around the frame's centre.
double CentroidAngle(const Picture& pic, int top, int size) {
  double sx = 0, sy = 0, sw = 0;
  const double centre = size / 2.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double w = pic.Alpha(x, top + y);
      sx += w * (x + 0.5 - centre);
      sy += w * (y + 0.5 - centre);
      sw += w;
    }
  }
  return std::atan2(sx / sw, -sy / sw) * 180.0 / kPi;
}

class PanelPictures : public ::testing::Test {
 protected:
  template <typename Check>
  void ForEachFrameOf(Content content, Check check) {
    for (const Scale& scale : kScales) {
      for (const PictureCase& one : kCases) {
        if (one.content != content) continue;
        const PictureCase c = AtScale(one, scale.factor);
        SCOPED_TRACE(std::string(scale.folder) + c.file);
        ForEachFrame(Load((std::string(scale.folder) + c.file).c_str()), c, check);
      }
    }
  }

  template <typename Check>
  void ForEachFrame(const Picture& pic, const PictureCase& c, Check check) {
    ASSERT_TRUE(pic.decoded);
    ASSERT_EQ(pic.width, static_cast<std::uint32_t>(c.width));
    ASSERT_EQ(pic.height, static_cast<std::uint32_t>(c.height));
    const int frameHeight = c.height / c.frames;
    for (int k = 1; k <= c.frames; ++k) {
      SCOPED_TRACE("frame " + std::to_string(k));
      check(pic, c, k, FrameTop(c.height, c.frames, k), frameHeight);
    }
  }
};

TEST_F(PanelPictures, HaveTheSizeFrameLayoutAndColourTypeTheEditorExpects) {
  for (const Scale& scale : kScales) {
    for (const PictureCase& one : kCases) {
      const PictureCase c = AtScale(one, scale.factor);
      SCOPED_TRACE(std::string(scale.folder) + c.file);
      const Picture pic = Load((std::string(scale.folder) + c.file).c_str());
      ASSERT_TRUE(pic.decoded);
      EXPECT_EQ(pic.width, static_cast<std::uint32_t>(c.width));
      EXPECT_EQ(pic.height, static_cast<std::uint32_t>(c.height));
      EXPECT_EQ(c.height % c.frames, 0);
      // Frames are stacked without gaps, so every frame starts on a multiple
      // of the frame height that the draw area is computed from.
      for (int k = 1; k <= c.frames; ++k) {
        EXPECT_EQ(FrameTop(c.height, c.frames, k), (k - 1) * (c.height / c.frames));
      }
      EXPECT_EQ(pic.bitDepth, 8);
      const bool palette = c.content == Content::Ring && c.factor != 1.0;
      EXPECT_EQ(pic.colourType, palette ? kColourTypePalette : c.alpha ? kColourTypeRgba : kColourTypeRgb);
      EXPECT_EQ(pic.alphaInFile, c.alpha);
    }
  }
}

TEST_F(PanelPictures, PanelPadAndInformationPictureAreOpaqueEverywhere) {
  // The panel is drawn with Overwrite and the overlay must hide it fully.
  ForEachFrameOf(Content::Opaque, [](const Picture& pic, const PictureCase& c, int, int top, int h) {
    const Coverage cov = Measure(pic, top, h);
    EXPECT_EQ(cov.solid, c.width * h);
  });
}

TEST_F(PanelPictures, KnobPointerTurnsClockwiseFromLowerLeftOverTheTopToLowerRight) {
  ForEachFrameOf(Content::Pointer, [](const Picture& pic, const PictureCase& c, int k, int top, int h) {
    const Coverage cov = Measure(pic, top, h);
    // A thin diagonal line has few fully opaque pixels; count its area.
    ASSERT_GT(cov.alphaSum, 12 * 255);
    const double expected = -135.0 + 270.0 * (k - 1) / (c.frames - 1);
    EXPECT_NEAR(CentroidAngle(pic, top, h), expected, 8.0);
    // The ground around the pointer stays clear: the corners show the body.
    EXPECT_EQ(pic.Alpha(0, top), 0);
    EXPECT_EQ(pic.Alpha(c.width - 1, top + h - 1), 0);
  });
}

TEST_F(PanelPictures, RingIsEmptyAtFrameOneAndGrowsClockwiseFromLowerLeft) {
  ForEachFrameOf(Content::Ring,
                 [previous = 0](const Picture& pic, const PictureCase& c, int k, int top, int h) mutable {
                   const Coverage cov = Measure(pic, top, h);
                   if (k == 1) {
                     EXPECT_EQ(cov.visible, 0);
                     previous = 0;
                     return;
                   }
                   EXPECT_GT(cov.visible, 0);
                   // Anti-aliasing may move a pixel or two between neighbouring frames.
                   EXPECT_GE(cov.visible, previous - 2);
                   previous = cov.visible;
                   // The arc starts at the lower left: its first pixels lie there.
                   if (k == 2) {
                     EXPECT_LT(cov.maxX, c.width / 2);
                   }
                   if (k == c.frames) {
                     EXPECT_GT(cov.maxX, c.width * 3 / 4);
                     EXPECT_LT(cov.minX, c.width / 4);
                   }
                   // The knob itself, drawn on top, must not be covered at its centre.
                   EXPECT_EQ(pic.Alpha(c.width / 2, top + h / 2), 0);
                 });
}

// The bars' position for frame k, in pixels from the left edge, and where
// they end: the 1x bar's 81 x 5 pixels at the scale, which at 1.5x ends
// within the frame's last column and row.
double BarPosition(const PictureCase& c, int k) { return 81.0 * c.factor * (k - 1) / (c.frames - 1); }
int BarRight(const PictureCase& c) { return static_cast<int>(std::floor(81.0 * c.factor)); }
int BarBottom(const PictureCase& c, int top) { return top + static_cast<int>(std::floor(5.0 * c.factor)); }

TEST_F(PanelPictures, FreqBarCoversOnlyFromTheLeftEdgeToItsPosition) {
  ForEachFrameOf(Content::FromLeft, [](const Picture& pic, const PictureCase& c, int k, int top, int h) {
    const double pos = BarPosition(c, k);
    for (int y = top; y < top + h; ++y) {
      for (int x = 0; x < c.width; ++x) {
        if (x >= static_cast<int>(std::ceil(pos))) {
          EXPECT_EQ(pic.Alpha(x, y), 0) << "x " << x;
        } else if (x + 1 <= static_cast<int>(std::floor(pos)) && y < BarBottom(c, top)) {
          EXPECT_EQ(pic.Alpha(x, y), 255) << "x " << x;
        }
      }
    }
  });
}

TEST_F(PanelPictures, SweepRangeBarCoversOnlyFromItsPositionToTheRightEdge) {
  ForEachFrameOf(Content::ToRight, [](const Picture& pic, const PictureCase& c, int k, int top, int h) {
    const double pos = BarPosition(c, k);
    for (int y = top; y < top + h; ++y) {
      for (int x = 0; x < c.width; ++x) {
        if (x + 1 <= static_cast<int>(std::floor(pos))) {
          EXPECT_EQ(pic.Alpha(x, y), 0) << "x " << x;
        } else if (x >= static_cast<int>(std::ceil(pos)) && x < BarRight(c) && y < BarBottom(c, top)) {
          EXPECT_EQ(pic.Alpha(x, y), 255) << "x " << x;
        }
      }
    }
  });
}

TEST_F(PanelPictures, MarkerIsASmallBrightMarkAtItsPositionAndClearElsewhere) {
  ForEachFrameOf(Content::Marker, [](const Picture& pic, const PictureCase& c, int k, int top, int h) {
    // The marker may not leave the strip, so its centre runs over the
    // width minus its own size; allow it a few pixels around that.
    const double centre = (c.width - 1.0) * (k - 1) / (c.frames - 1);
    const int slack = static_cast<int>(4 * c.factor);
    const Coverage cov = Measure(pic, top, h);
    ASSERT_GT(cov.solid, 0);
    EXPECT_GE(cov.minX, static_cast<int>(centre) - slack);
    EXPECT_LE(cov.maxX, static_cast<int>(centre) + slack);
    bool bright = false;
    for (int y = top; y < top + h; ++y) {
      for (int x = cov.minX; x <= cov.maxX; ++x) {
        const std::uint8_t* p = pic.Pixel(x, y);
        bright = bright || (p[3] == 255 && p[0] >= 230 && p[1] >= 230 && p[2] >= 230);
      }
    }
    EXPECT_TRUE(bright);
  });
}

}  // namespace

}  // namespace lumeta
