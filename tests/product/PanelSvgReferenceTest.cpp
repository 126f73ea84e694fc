// The panel at 2x against a reference of its own: the pictures' SVG
// sources (tools/art/build-art-svg.py) rasterised at 2x by rsvg-convert,
// outside the build's pictures, and laid over each other here by the
// straight-alpha rule the blitter documents, at the places the 1x layout
// doubled gives. The editor's frame choice (its controls' values) is
// taken as it is: what is checked is where every pixel comes from, so
// that no pixel of the 2x panel is taken from a 1x picture.
//
// check-panel-svg-reference.sh renders the sources into the folder that
// LUMETA_SVG_2X_DIR names and runs this; without it the test is skipped.
//
// The tolerance. Two rasterisings of the same shapes differ in the
// coverage of edge pixels (anti-aliasing), and the 2x Mix rings are stored
// as 256 colours: with the rasteriser that drew the committed pictures no
// pixel is off by more than 7 levels (the rings), most by none. Another
// version of it, or another rasteriser, moves the coverage of edge pixels
// by a few per cent, a few levels, and now and then an edge by a pixel. So
// a pixel counts as different only past kPixelTolerance (16 levels, 6 %)
// in some channel, and a control's area may have kAreaShare (0.5 %) of its
// pixels past that: 19 pixels of a knob, 880 of the whole panel.
//
// A 1x picture made twice as large has every edge one 1x pixel wide. In
// the area of the control that shows it, the pixels past the tolerance
// are 1.7 % for the knob pointer doubled (2 x 2 per pixel), 3 % smoothed,
// and 6 to 16 % for the background (its text and rims), the lit ring and
// the stage pad, doubled or smoothed, and the bars smoothed; the negative
// controls below hold every picture to that. A bar doubled is the exception and is not a case: the
// bars are rectangles on the 1x pixel grid, so doubling them loses
// nothing that any comparison could see; smoothed, they are caught.

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor/IControl.h"
#include "editor/IEditor.h"
#include "kit/KitSysBitmap.h"
#include "tests/product/LumetaFixture.h"

namespace lumeta {

namespace {

constexpr int kWidth = 848;
constexpr int kHeight = 208;
constexpr int kPixelTolerance = 16;
constexpr double kAreaShare = 0.005;

// 8-bit straight RGBA, rows top to bottom.
struct Rgba {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  const std::uint8_t* At(int x, int y) const {
    return &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
  }
};

bool LoadPng(const std::string& path, Rgba& picture) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.pixels.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) != 0;
}

// A 1x picture at twice its size, as a panel that took it would show it:
// each pixel as 2 x 2, or smoothed by linear interpolation between pixel
// centres as a host stretching a 1x panel does.
enum class Upscale { kDouble, kSmooth };

Rgba Doubled(const Rgba& small, Upscale how) {
  Rgba big;
  big.width = small.width * 2;
  big.height = small.height * 2;
  big.pixels.resize(static_cast<std::size_t>(big.width) * static_cast<std::size_t>(big.height) * 4);
  for (int y = 0; y < big.height; ++y) {
    for (int x = 0; x < big.width; ++x) {
      std::uint8_t* out = &big.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(big.width) +
                                       static_cast<std::size_t>(x)) *
                                      4];
      if (how == Upscale::kDouble) {
        std::memcpy(out, small.At(x / 2, y / 2), 4);
        continue;
      }
      // Centres of the 2x pixel in 1x pixels: (x + 0.5) / 2 - 0.5. Rows
      // stay within one frame only roughly, which is what a stretch does.
      double fx = (x + 0.5) / 2.0 - 0.5, fy = (y + 0.5) / 2.0 - 0.5;
      int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
      double ax = fx - x0, ay = fy - y0;
      auto clampX = [&](int v) { return v < 0 ? 0 : v >= small.width ? small.width - 1 : v; };
      auto clampY = [&](int v) { return v < 0 ? 0 : v >= small.height ? small.height - 1 : v; };
      const std::uint8_t* p00 = small.At(clampX(x0), clampY(y0));
      const std::uint8_t* p10 = small.At(clampX(x0 + 1), clampY(y0));
      const std::uint8_t* p01 = small.At(clampX(x0), clampY(y0 + 1));
      const std::uint8_t* p11 = small.At(clampX(x0 + 1), clampY(y0 + 1));
      for (int c = 0; c < 4; ++c) {
        double v = (p00[c] * (1 - ax) + p10[c] * ax) * (1 - ay) + (p01[c] * (1 - ax) + p11[c] * ax) * ay;
        out[c] = static_cast<std::uint8_t>(std::lround(v));
      }
    }
  }
  return big;
}

// The panel's controls in drawing order, as its layout places them at 1x.
struct Placed {
  const char* file;
  int x, y;
  int frames;
};
const Placed kControls[] = {
    {"bg", 0, 0, 1},
    {"knob_rot_1", 18, 43, 128},
    {"knob_rot_2", 18, 43, 128},
    {"knob_rot_3", 18, 43, 128},
    {"knob_rot_4", 18, 43, 128},
    {"knob_rot_5", 18, 43, 128},
    {"knob_rot_6", 18, 43, 128},
    {"freq__mask", 323, 38, 79},
    {"depth__mask", 323, 38, 79},
    {"lfo__mask", 323, 38, 79},
    {"knob", 23, 48, 128},
    {"stages", 70, 49, 6},
    {"knob", 148, 48, 128},
    {"knob", 198, 48, 128},
    {"knob", 248, 48, 128},
    {"knob", 323, 48, 128},
    {"knob", 373, 48, 128},
};
constexpr int kInformation = 17;  // drawn only while open, and closed here

// The frame a value shows: round half up of (N - 1) x value, plus 1.
int FrameFor(double value, int frames) {
  if (!(value == value) || frames < 2) return 1;
  int frame = static_cast<int>(std::floor((frames - 1) * value + 0.5)) + 1;
  return frame < 1 ? 1 : frame > frames ? frames : frame;
}

struct Area {
  int left, top, right, bottom;
};

class Reference {
 public:
  Reference() : pixels_(static_cast<std::size_t>(kWidth) * kHeight * 3, 0) {}

  // Frame `frame` (from 1) of a strip of `frames`, laid over what is
  // there at (x, y); the background replaces it. The stage pad is stored
  // opaque, flattened on black as tools/art stores it.
  Area Lay(const Rgba& strip, int frames, int frame, int x, int y, bool replace, bool flatten) {
    const int frameHeight = strip.height / frames;
    const int top = (frame - 1) * frameHeight;
    for (int row = 0; row < frameHeight; ++row) {
      for (int column = 0; column < strip.width; ++column) {
        const int px = x + column, py = y + row;
        if (px >= kWidth || py >= kHeight) continue;
        const std::uint8_t* s = strip.At(column, top + row);
        double alpha = replace || flatten ? 1.0 : s[3] / 255.0;
        std::uint8_t* d = &pixels_[(static_cast<std::size_t>(py) * kWidth + static_cast<std::size_t>(px)) * 3];
        for (int c = 0; c < 3; ++c) {
          double source = flatten ? s[c] * (s[3] / 255.0) : s[c];
          d[c] = static_cast<std::uint8_t>(std::lround(d[c] + (source - d[c]) * alpha));
        }
      }
    }
    return Area{x, y, x + strip.width, y + frameHeight};
  }
  const std::uint8_t* At(int x, int y) const {
    return &pixels_[(static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 3];
  }

 private:
  std::vector<std::uint8_t> pixels_;
};

// How far the editor's panel is from the reference in one area.
struct Distance {
  int pixels = 0;    // past kPixelTolerance in some channel
  int worst = 0;     // the largest channel difference
  double share = 0;  // pixels over the area's size
};

class PanelSvgReferenceTest : public LumetaFixture {
 protected:
  void SetUp() override {
    const char* folder = std::getenv("LUMETA_SVG_2X_DIR");
    if (!folder || !folder[0]) GTEST_SKIP() << "run through tests/product/check-panel-svg-reference.sh";
    svgFolder = folder;
    LumetaFixture::SetUp();
    Open();
    // Settings that show a lit ring, a moved pointer on every knob, a
    // cell other than the first and both bars part way.
    const float kSettings[][2] = {{0, 0.7f}, {1, 0.6f}, {2, 0.3f}, {3, 0.8f}, {4, 0.25f}, {5, 0.9f}, {6, 0.55f}};
    for (const auto& s : kSettings) effect->setParameter(effect, static_cast<int>(s[0]), s[1]);
    editor = static_cast<IEditor*>(plugin->Editor());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->SetHostScaleFactor(2.0));
    editor->PrepareSurfaces();
    editor->MarkAllDirty();
    editor->DrawArea(IRectangle{0, 0, editor->Width(), editor->Height()});
    ASSERT_EQ(editor->Width(), kWidth);
    ASSERT_EQ(editor->Height(), kHeight);
    ASSERT_NE(editor->Surface(), nullptr);
    ASSERT_LT(editor->Control(kInformation)->Value(), 0.5);
  }

  Rgba Svg(const char* name) {
    Rgba picture;
    EXPECT_TRUE(LoadPng(svgFolder + "/" + name + ".png", picture)) << name;
    return picture;
  }
  Rgba OneX(const char* name) {
    Rgba picture;
    EXPECT_TRUE(LoadPng(std::string(LUMETA_IMG_DIR) + "/" + name + ".png", picture)) << name;
    return picture;
  }

  // The reference, with the pictures of `fromOneX` (a file name, or null)
  // taken from the 1x pictures upscaled instead; the area each control
  // covers goes to areas.
  Reference Compose(const char* fromOneX, Upscale how, std::vector<Area>& areas) {
    Reference reference;
    areas.clear();
    for (int i = 0; i < static_cast<int>(sizeof kControls / sizeof kControls[0]); ++i) {
      const Placed& p = kControls[i];
      const bool small = fromOneX && std::strcmp(fromOneX, p.file) == 0;
      Rgba strip = small ? Doubled(OneX(p.file), how) : Svg(p.file);
      if (strip.width == 0) {
        areas.push_back(Area{0, 0, 0, 0});
        continue;
      }
      const bool background = i == 0;
      const bool pad = std::strcmp(p.file, "stages") == 0;
      areas.push_back(reference.Lay(strip, p.frames, FrameFor(editor->Control(i)->Value(), p.frames), p.x * 2, p.y * 2,
                                    background, pad));
    }
    return reference;
  }

  Distance Measure(const Reference& reference, const Area& area) {
    Distance d;
    int size = 0;
    for (int y = area.top; y < area.bottom && y < kHeight; ++y) {
      const std::uint32_t* row = editor->Surface()->Row(y);
      for (int x = area.left; x < area.right && x < kWidth; ++x) {
        ++size;
        const std::uint8_t* want = reference.At(x, y);
        // The surface holds 0xAARRGGBB words.
        const int got[3] = {static_cast<int>((row[x] >> 16) & 0xFF), static_cast<int>((row[x] >> 8) & 0xFF),
                            static_cast<int>(row[x] & 0xFF)};
        int worst = 0;
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(got[c] - want[c]));
        d.worst = std::max(d.worst, worst);
        if (worst > kPixelTolerance) ++d.pixels;
      }
    }
    d.share = size ? static_cast<double>(d.pixels) / size : 0.0;
    return d;
  }

  std::string svgFolder;
  IEditor* editor = nullptr;
};

TEST_F(PanelSvgReferenceTest, EveryAreaOfThe2xPanelMatchesThePicturesRenderedFromSvg) {
  std::vector<Area> areas;
  Reference reference = Compose(nullptr, Upscale::kDouble, areas);
  const Distance whole = Measure(reference, Area{0, 0, kWidth, kHeight});
  EXPECT_LE(whole.share, kAreaShare) << whole.pixels << " pixels past the tolerance, worst " << whole.worst;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    SCOPED_TRACE(std::string(kControls[i].file) + " at control " + std::to_string(i));
    const Distance d = Measure(reference, areas[i]);
    EXPECT_LE(d.share, kAreaShare) << d.pixels << " pixels past the tolerance, worst " << d.worst;
  }
}

// The negative controls: the same reference with one picture taken from
// its 1x file, made twice as large, differs in the area of a control that
// shows it past the tolerance. Every picture the panel shows at these
// settings is a case; the rings not lit show only their empty first frame
// and the swept-frequency marker is off the bar.
TEST_F(PanelSvgReferenceTest, APictureTakenFromItsOneXFileIsCaught) {
  struct Case {
    const char* file;
    int control;  // one that shows it
    Upscale how;
  };
  const Case kCases[] = {
      {"bg", 0, Upscale::kDouble},          {"bg", 0, Upscale::kSmooth},      {"knob_rot_4", 4, Upscale::kDouble},
      {"knob_rot_4", 4, Upscale::kSmooth},  {"knob", 10, Upscale::kDouble},   {"knob", 12, Upscale::kSmooth},
      {"stages", 11, Upscale::kDouble},     {"stages", 11, Upscale::kSmooth}, {"freq__mask", 7, Upscale::kSmooth},
      {"depth__mask", 8, Upscale::kSmooth},
  };
  ASSERT_GT(editor->Control(4)->Value(), 0.0) << "the settings no longer light the fourth ring";
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.file) + (c.how == Upscale::kDouble ? " doubled" : " smoothed"));
    std::vector<Area> areas;
    Reference reference = Compose(c.file, c.how, areas);
    const Distance d = Measure(reference, areas[static_cast<std::size_t>(c.control)]);
    EXPECT_GT(d.share, kAreaShare) << d.pixels << " pixels past the tolerance, worst " << d.worst;
  }
}

}  // namespace

}  // namespace lumeta
