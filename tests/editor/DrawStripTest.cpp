/*
 * Checks which pixels of a strip reach the editor's surface, where they land and at what weight.
 * The strip's pixels carry their own source row and column, so a test can read from the surface
 * where each one came from, while black means nothing was drawn. DrawArea repaints the background
 * and sets the clip that later direct draws obey, so each test calls it before drawing a strip.
 */
#include "editor/IBitmapControl.h"
#include "tests/editor/EditorFixture.h"

namespace lumeta {

namespace {

// A 64 x 32 surface over a black background and a 10-pixel-wide strip of
// 4 frames, 8 rows each, whose pixels tell their source row and column.
class DrawStripTest : public EditorFixture {
 protected:
  void SetUp() override {
    AddBackground(0xFF000000u);
    pictures.Add(102, png_fixture::EncodeRowCoded(10, 32));
    strip = editor.LoadBitmapStrip(102, "strip.png", 4);
    editor.PrepareSurfaces();
    editor.DrawArea(IRectangle{0, 0, 64, 32});
  }

  bool Black(int x, int y) const { return Pixel(x, y) == 0xFF000000u; }

  IBitmapStrip strip;
};

// Frames count from 1 and have 8 rows, so frame 3 starts at row (3 - 1) * 8 = 16. Column 29 is the
// last one drawn and shows source column 9.
TEST_F(DrawStripTest, FrameIsTakenFromItsRows) {
  editor.DrawArea(IRectangle{0, 0, 64, 32});  // sets the clip to the panel
  editor.DrawStripFrame(strip, IRectangle{20, 10, 30, 18}, 3, IBlendMode{});
  for (int y = 0; y < 8; ++y) {
    EXPECT_EQ(png_fixture::CodedY(Pixel(20, 10 + y)), 16 + y);
    EXPECT_EQ(png_fixture::CodedX(Pixel(29, 10 + y)), 9);
  }
  EXPECT_TRUE(Black(19, 10));
  EXPECT_TRUE(Black(30, 10));
  EXPECT_TRUE(Black(20, 18));
}

TEST_F(DrawStripTest, DestinationPartlyOutsideTheAreaDrawsTheMatchingInsidePart) {
  editor.DrawArea(IRectangle{24, 13, 40, 32});  // the pass's clip area
  // Only 24, 13 - 30, 18 is both in the clip and in the destination. Its first pixel is 4 columns
  // and 3 rows into the frame, so clipping must move the source along with the destination.
  editor.DrawStripFrame(strip, IRectangle{20, 10, 30, 18}, 2, IBlendMode{});
  EXPECT_TRUE(Black(23, 13));
  EXPECT_TRUE(Black(24, 12));
  EXPECT_EQ(png_fixture::CodedX(Pixel(24, 13)), 4);
  EXPECT_EQ(png_fixture::CodedY(Pixel(24, 13)), 8 + 3);
  EXPECT_EQ(png_fixture::CodedY(Pixel(29, 17)), 8 + 7);
}

TEST_F(DrawStripTest, DestinationOutsideTheAreaOrWithoutPictureDrawsNothing) {
  struct Case {
    const char* name;
    IRectangle clip;
    IRectangle destination;
    bool withPicture;
  };
  const Case kCases[] = {
      {"wholly outside", {40, 0, 64, 32}, {20, 10, 30, 18}, true},
      {"touching edge only", {30, 10, 40, 18}, {20, 10, 30, 18}, true},
      {"empty clip", {0, 0, 0, 0}, {20, 10, 30, 18}, true},
      {"empty destination", {0, 0, 64, 32}, {0, 0, 0, 0}, true},
      {"no picture", {0, 0, 64, 32}, {20, 10, 30, 18}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    editor.DrawArea(c.clip);
    IBitmapStrip drawn = c.withPicture ? strip : IBitmapStrip{};
    // Having nothing to draw counts as success, so the call returns true in all these cases.
    EXPECT_TRUE(editor.DrawStripFrame(drawn, c.destination, 1, IBlendMode{}));
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 64; ++x) ASSERT_TRUE(Black(x, y)) << x << "," << y;
    }
  }
}

TEST_F(DrawStripTest, SourceBeyondThePictureIsNeverRead) {
  editor.DrawArea(IRectangle{0, 0, 64, 32});
  // 24 rows asked for from row 16 of a 32-row picture: only 16 exist.
  editor.DrawStripArea(strip, IRectangle{0, 0, 30, 24}, 0, 16, IBlendMode{IBlendMethod::Overwrite, 1.0f});
  // Destination row 15 shows source row 16 + 15 = 31, the last one; row 16 would need row 32 and
  // stays black.
  EXPECT_EQ(png_fixture::CodedY(Pixel(0, 15)), 31);
  EXPECT_TRUE(Black(0, 16));
  // The width is cut the same way: 30 columns are asked for, but the picture has only 10.
  EXPECT_TRUE(Black(10, 0));
}

TEST_F(DrawStripTest, DrawingBeforeTheSurfaceExistsIsHarmless) {
  // PrepareSurfaces is not called on this editor, so its surface stays null and both draw calls
  // have to cope with that.
  IEditorHeadless bare(&plugin, 64, 32, 25);
  bare.DrawArea(IRectangle{0, 0, 64, 32});
  EXPECT_TRUE(bare.DrawStripFrame(strip, IRectangle{0, 0, 10, 8}, 1, IBlendMode{}));
  EXPECT_EQ(bare.Surface(), nullptr);
}

TEST_F(DrawStripTest, GrayedControlDrawsAtAQuarterWeight) {
  pictures.Add(103, png_fixture::EncodeArgb(2, 2, std::vector<std::uint32_t>(4, 0xFFC8C8C8u)));
  int index = editor.AddControl(new IBitmapControl(&plugin, 5, 5, 0, editor.LoadBitmapStrip(103, "g.png", 1),
                                                   IBlendMode{IBlendMethod::Normal, 1.0f}));
  editor.Control(index)->SetGrayed(true);
  editor.DrawArea(IRectangle{0, 0, 64, 32});
  // 0xC8 is 200, and a quarter of it over black is 50, or 0x32; the alpha stays opaque.
  EXPECT_EQ(Pixel(5, 5), 0xFF323232u);
  editor.Control(index)->SetGrayed(false);
  // The background is painted again first, so the full-weight pixel does not build on the grayed
  // one.
  editor.DrawArea(IRectangle{0, 0, 64, 32});
  EXPECT_EQ(Pixel(6, 6), 0xFFC8C8C8u);
}

}  // namespace

}  // namespace lumeta
