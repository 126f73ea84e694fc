// The product's panel built from the pictures linked into this program,
// exactly as the plug-in links them.

#include "editor/IBitmapControl.h"
#include "editor/IControl.h"
#include "editor/IEditor.h"
#include "editor/IKnobStripControl.h"
#include "editor/IOverlayControl.h"
#include "kit/KitPng.h"
#include "kit/KitSysBitmap.h"
#include "sys/ResourceLookup.h"
#include "product/panel/IRadioGridControl.h"
#include "product/Lumeta.h"
#include "product/panel/LumetaPanel.h"
#include "resources/EmbeddedResources.h"
#include "tests/framework/TestEffect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lumeta {

namespace {

// Builds a fresh panel for each test on a stand-alone effect with seven parameters. The parameters
// are defined before the panel is built, and the editor is attached last, which also hands the
// controls their values. A fatal failure in SetUp keeps the test body from running, so the tests
// use editor without checking it.
class PanelLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DefineLumetaParameters(plugin);
    editor = BuildLumetaPanel(&plugin, EmbeddedResourceModule(), &CreatePlatformEditor, indices);
    ASSERT_NE(editor, nullptr);
    plugin.AttachEditor(editor);
  }

  // The panel's picture as decoded straight from the resource.
  static std::unique_ptr<KitMemBitmap> Picture(int id) {
    // Returns null when the resource is not found, so callers assert on the result before reading
    // rows. The caller owns the decoded bitmap.
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    if (!FindResourceBytes(EmbeddedResourceModule(), "PNG", id, &data, &size)) return nullptr;
    return std::unique_ptr<KitMemBitmap>(KitDecodePng(data, size));
  }

  // Reads the surface as last painted and checks no bounds; after a change of state, call
  // RedrawAll first.
  std::uint32_t Pixel(int x, int y) const { return editor->Surface()->Row(y)[x]; }

  void Press(int x, int y) {
    IMouseState left;
    left.left = 1;
    editor->PointerDown(x, y, left);
  }
  void Release(int x, int y) { editor->PointerUp(x, y, IMouseState{}); }
  // 424 by 104 is the whole panel at 1x, the scale at which this fixture works.
  void RedrawAll() { editor->DrawArea(IRectangle{0, 0, 424, 104}); }

  TestEffect plugin{7};
  PanelIndices indices;
  IEditor* editor = nullptr;  // owned by the plug-in once attached
};

enum class Kind { Bitmap, Knob, Grid, Overlay };

// Walks the controls in drawing order and compares each with a table row. Areas are left, top,
// right, bottom with the far edges exclusive, so a knob at 23..54 is 31 pixels wide. A parameter
// of -1 marks a control bound to none. Position in the table is the control's index, which the
// other tests here rely on.
TEST_F(PanelLayoutTest, EighteenControlsInTheirOrderPlacesAndParameters) {
  struct Case {
    Kind kind;
    IRectangle area;
    int parameter;
    int frames;
  };
  const Case kCases[] = {
      {Kind::Bitmap, {0, 0, 424, 104}, -1, 1},      {Kind::Bitmap, {18, 43, 59, 84}, -1, 128},
      {Kind::Bitmap, {18, 43, 59, 84}, -1, 128},    {Kind::Bitmap, {18, 43, 59, 84}, -1, 128},
      {Kind::Bitmap, {18, 43, 59, 84}, -1, 128},    {Kind::Bitmap, {18, 43, 59, 84}, -1, 128},
      {Kind::Bitmap, {18, 43, 59, 84}, -1, 128},    {Kind::Bitmap, {323, 38, 404, 43}, -1, 79},
      {Kind::Bitmap, {323, 38, 404, 43}, -1, 79},   {Kind::Bitmap, {323, 38, 404, 43}, -1, 79},
      {Kind::Knob, {23, 48, 54, 79}, 0, 128},       {Kind::Grid, {70, 49, 137, 78}, 1, 6},
      {Kind::Knob, {148, 48, 179, 79}, 2, 128},     {Kind::Knob, {198, 48, 229, 79}, 3, 128},
      {Kind::Knob, {248, 48, 279, 79}, 4, 128},     {Kind::Knob, {323, 48, 354, 79}, 5, 128},
      {Kind::Knob, {373, 48, 404, 79}, 6, 128},     {Kind::Overlay, {0, 0, 424, 104}, -1, 1},
  };
  ASSERT_EQ(editor->ControlCount(), 18);
  for (int i = 0; i < 18; ++i) {
    SCOPED_TRACE(i);
    const Case& c = kCases[i];
    IControl* control = editor->Control(i);
    EXPECT_EQ(control->DrawArea(), c.area);
    EXPECT_EQ(control->ParameterIndex(), c.parameter);
    EXPECT_FLOAT_EQ(control->Blend().weight, 1.0f);
    // The background is drawn first and overwrites what was there; later controls blend over it.
    EXPECT_EQ(control->Blend().method, i == 0 ? IBlendMethod::Overwrite : IBlendMethod::Normal);
    const IBitmapStrip* strip = nullptr;
    // The cast proves the control's type, and each branch leaves its strip in the shared pointer
    // for the picture and frame checks after the switch.
    switch (c.kind) {
      case Kind::Knob: {
        auto* knob = dynamic_cast<IKnobStripControl*>(control);
        ASSERT_NE(knob, nullptr);
        EXPECT_EQ(knob->DragRatio(), 4.0);
        strip = &knob->Strip();
        break;
      }
      case Kind::Grid: {
        auto* grid = dynamic_cast<IRadioGridControl*>(control);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->SelectionArea(), (IRectangle{70, 49, 137, 78}));
        EXPECT_EQ(grid->StateCount(), 6);
        EXPECT_EQ(grid->ColumnCount(), 3);
        EXPECT_NE(grid->ColumnsAcrossX(), 0);
        EXPECT_TRUE(grid->DragSelects());
        strip = &grid->Strip();
        break;
      }
      case Kind::Overlay: {
        auto* overlay = dynamic_cast<IOverlayControl*>(control);
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->OverlayHitArea(), (IRectangle{17, 12, 135, 32}));
        strip = &overlay->Strip();
        break;
      }
      case Kind::Bitmap: {
        auto* bitmap = dynamic_cast<IBitmapControl*>(control);
        ASSERT_NE(bitmap, nullptr);
        strip = &bitmap->Strip();
        break;
      }
    }
    ASSERT_NE(strip->picture, nullptr);
    EXPECT_EQ(strip->frameCount, c.frames);
  }
}

TEST_F(PanelLayoutTest, IndicesForTheRingsAndBarsAreStored) {
  // The ring array is read from 1, so the slot number equals the control index; control 0 is the
  // background.
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(indices.ringControls[k], k);
  EXPECT_EQ(indices.freqMaskControl, 7);
  EXPECT_EQ(indices.depthMaskControl, 8);
  EXPECT_EQ(indices.lfoMaskControl, 9);
}

TEST_F(PanelLayoutTest, AttachingGivesTheParameterControlsTheirValues) {
  const double kExpected[] = {0.5, 0.6, 0.0, 0.5, 1.0, 0.29, 1.0};
  for (int p = 0; p < 7; ++p) {
    SCOPED_TRACE(p);
    // Parameter p belongs to control 10 + p: parameter 5, for example, is control 15 and starts at
    // 0.29.
    EXPECT_NEAR(editor->Control(p == 0 ? 10 : 10 + p)->Value(), kExpected[p], 1e-12);
  }
}

// Where areas overlap, the control added last wins. The point 40,60 lies in the rings (18..59) and
// in the Mix knob (23..54), so control 10 gets it; 19,44 misses the knob and goes to control 6,
// the last of the six stacked rings.
TEST_F(PanelLayoutTest, PressesReachTheControlTheLayoutPutsOnTop) {
  RedrawAll();  // the overlay takes its small hit area at its first paint
  struct Case {
    const char* name;
    int x, y;
    int target;
  };
  const Case kCases[] = {
      {"Mix knob over the rings", 40, 60, 10},
      {"ring margin goes to the last ring", 19, 44, 6},
      {"background only", 300, 90, 0},
      {"stage selector", 100, 60, 11},
      {"Depth knob", 380, 60, 16},
      {"bars", 330, 40, 9},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Press(c.x, c.y);
    // Read while the button is still down, since the capture belongs to the press in progress.
    EXPECT_EQ(editor->CapturedControl(), c.target);
    Release(c.x, c.y);
  }
}

// A grayed control lets the press through to whatever lies below it. Under the Freq knob and the
// stage selector that is only the background, hence control 0.
TEST_F(PanelLayoutTest, GrayedControlsAreSkippedByThePointer) {
  for (int p = 1; p <= 6; ++p) editor->SetParameterControlsGrayed(p, true);
  RedrawAll();
  Press(160, 60);  // the Freq knob
  EXPECT_EQ(editor->CapturedControl(), 0);
  Release(160, 60);
  Press(100, 60);  // the stage selector
  EXPECT_EQ(editor->CapturedControl(), 0);
  Release(100, 60);
  Press(40, 60);  // the Mix knob is never grayed
  EXPECT_EQ(editor->CapturedControl(), 10);
  Release(40, 60);
}

// Closed, the overlay reacts only within the logo area 17,12-135,32, which holds the first press
// at 20,20. Open, it takes presses across the panel, so 300,90 closes it although that point is
// outside the logo.
TEST_F(PanelLayoutTest, OverlayTurnsOnFromTheLogoAndOffFromAnywhere) {
  RedrawAll();
  std::unique_ptr<KitMemBitmap> background = Picture(101);
  std::unique_ptr<KitMemBitmap> info = Picture(113);
  ASSERT_NE(background, nullptr);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(Pixel(300, 90), background->Row(90)[300]);

  Press(20, 20);
  Release(20, 20);
  EXPECT_EQ(editor->Control(17)->Value(), 1.0);
  // The press changes the control's value; the surface shows the picture only after this repaint.
  RedrawAll();
  // The information picture is opaque and covers the whole panel.
  for (int y = 0; y < 104; y += 13) {
    // Steps of 13 and 37 sample 8 rows by 12 columns, 96 pixels spread over the panel. The first
    // mismatch ends the test.
    for (int x = 0; x < 424; x += 37) ASSERT_EQ(Pixel(x, y), info->Row(y)[x]) << x << "," << y;
  }
  Press(300, 90);
  Release(300, 90);
  EXPECT_EQ(editor->Control(17)->Value(), 0.0);
  RedrawAll();
  EXPECT_EQ(Pixel(300, 90), background->Row(90)[300]);
}

// Compares the painted Freq knob with its source pictures pixel by pixel. Frame 1 is the top 31
// rows of the strip, so strip row y is used without an offset, while panel coordinates are shifted
// by the knob's corner at 148,48.
TEST_F(PanelLayoutTest, WholePanelComposesBackgroundThenControlsInOrder) {
  RedrawAll();
  std::unique_ptr<KitMemBitmap> background = Picture(101);
  std::unique_ptr<KitMemBitmap> knob = Picture(102);
  ASSERT_NE(knob, nullptr);
  // The Freq knob at 0 shows frame 1; where its pointer is opaque the
  // picture replaces the panel, where it is transparent the panel shows.
  int opaque = 0;
  for (int y = 0; y < 31; ++y) {
    for (int x = 0; x < 31; ++x) {
      std::uint32_t source = knob->Row(y)[x];
      std::uint32_t panel = background->Row(48 + y)[148 + x];
      // The top byte is alpha. Partly transparent pixels match neither branch and are not
      // compared, because their value is a mix of both pictures.
      if (source >> 24 == 255) {
        ++opaque;
        EXPECT_EQ(Pixel(148 + x, 48 + y), source);
      } else if (source >> 24 == 0) {
        EXPECT_EQ(Pixel(148 + x, 48 + y), panel);
      }
    }
  }
  // Without an opaque pixel the replacing case would never have been tested, and the loop would
  // pass on transparent pixels alone.
  EXPECT_GT(opaque, 0);
}

}  // namespace

}  // namespace lumeta
