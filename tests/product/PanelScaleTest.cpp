// The product's panel at 1x, 1.5x and 2x: its size, the pictures each
// scale draws from, and which control a press lands on at the edges of
// every kind of control, the stage cells and the logo.

#include <gtest/gtest.h>

#include <string>

#include "editor/IControl.h"
#include "editor/IEditor.h"
#include "editor/IKnobStripControl.h"
#include "kit/KitSysBitmap.h"
#include "product/Lumeta.h"
#include "product/panel/IRadioGridControl.h"
#include "product/panel/LumetaPanel.h"
#include "resources/EmbeddedResources.h"
#include "tests/framework/TestEffect.h"

namespace lumeta {

namespace {

// Control indices of the panel, as BuildLumetaPanel adds them.
constexpr int kBackground = 0;
constexpr int kLastRing = 6;
constexpr int kMix = 10;
constexpr int kStages = 11;
constexpr int kFreq = 12;
constexpr int kRate = 15;
constexpr int kDepth = 16;
constexpr int kInfo = 17;

class PanelScaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DefineLumetaParameters(plugin);
    editor = BuildLumetaPanel(&plugin, EmbeddedResourceModule(), &CreatePlatformEditor, indices);
    ASSERT_NE(editor, nullptr);
    plugin.AttachEditor(editor);
  }
  void ScaleTo(double factor) {
    ASSERT_TRUE(editor->SetHostScaleFactor(factor));
    editor->PrepareSurfaces();
    // The logo's hit area is the information picture's once it was drawn.
    editor->DrawArea(IRectangle{0, 0, editor->Width(), editor->Height()});
  }
  // The control a press at (x, y) reaches; the press is released again.
  int Target(int x, int y) {
    IMouseState left;
    left.left = 1;
    editor->PointerDown(x, y, left);
    int target = editor->CapturedControl();
    editor->PointerUp(x, y, IMouseState{});
    return target;
  }

  TestEffect plugin{7};
  PanelIndices indices;
  IEditor* editor = nullptr;  // owned by the plug-in once attached
};

TEST_F(PanelScaleTest, PanelSizeAndFrameSizesFollowTheScaleWithTheSameFrameCounts) {
  struct Case {
    double factor;
    int width, height;
    int knob;  // knob frames are square
    int ringSide;
    int stageWidth, stageHeight;
  };
  const Case kCases[] = {
      {1.0, 424, 104, 31, 41, 67, 29}, {1.5, 636, 156, 47, 62, 101, 44}, {2.0, 848, 208, 62, 82, 134, 58}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.factor);
    ScaleTo(c.factor);
    EXPECT_EQ(editor->EditorWidth(), c.width);
    EXPECT_EQ(editor->EditorHeight(), c.height);
    ASSERT_NE(editor->Surface(), nullptr);
    EXPECT_EQ(editor->Surface()->Width(), c.width);
    EXPECT_EQ(editor->Control(kBackground)->DrawArea(), (IRectangle{0, 0, c.width, c.height}));
    const IBitmapStrip& knob = static_cast<IKnobStripControl*>(editor->Control(kFreq))->Strip();
    EXPECT_EQ(knob.frameCount, 128);
    EXPECT_EQ(knob.width, c.knob);
    EXPECT_EQ(knob.FrameHeight(), c.knob);
    const IBitmapStrip& ring = static_cast<IBitmapControl*>(editor->Control(kLastRing))->Strip();
    EXPECT_EQ(ring.frameCount, 128);
    EXPECT_EQ(ring.width, c.ringSide);
    EXPECT_EQ(ring.FrameHeight(), c.ringSide);
    const IBitmapStrip& stages = static_cast<IBitmapControl*>(editor->Control(kStages))->Strip();
    EXPECT_EQ(stages.frameCount, 6);
    EXPECT_EQ(stages.width, c.stageWidth);
    EXPECT_EQ(stages.FrameHeight(), c.stageHeight);
    EXPECT_EQ(static_cast<IRadioGridControl*>(editor->Control(kStages))->SelectionArea(),
              editor->Control(kStages)->DrawArea());
  }
}

TEST_F(PanelScaleTest, PressesOnControlEdgesReachTheControlAtEveryScale) {
  struct Case {
    double factor;
    int x, y;
    int control;
  };
  // First and last pixel of an area, and the pixels just outside it.
  const Case kCases[] = {
      // 1x: the Rate knob 323,48-354,79 and the logo 17,12-135,32.
      {1.0, 323, 48, kRate},
      {1.0, 353, 78, kRate},
      {1.0, 322, 60, kBackground},
      {1.0, 354, 60, kBackground},
      {1.0, 17, 12, kInfo},
      {1.0, 134, 31, kInfo},
      {1.0, 16, 12, kBackground},
      // 1.5x: Rate at 484.5 rounds down to 484,72-531,119; Mix at 34,72-81,119
      // inside its ring at 27,64-89,126; the logo 25,18-203,48.
      {1.5, 484, 72, kRate},
      {1.5, 530, 118, kRate},
      {1.5, 483, 100, kBackground},
      {1.5, 531, 100, kBackground},
      {1.5, 500, 119, kBackground},
      {1.5, 34, 72, kMix},
      {1.5, 80, 118, kMix},
      {1.5, 33, 100, kLastRing},
      {1.5, 88, 125, kLastRing},
      {1.5, 89, 125, kBackground},
      {1.5, 25, 18, kInfo},
      {1.5, 202, 47, kInfo},
      {1.5, 203, 47, kBackground},
      // 2x: Freq 296,96-358,158, Depth 746,96-808,158, the logo 34,24-270,64.
      {2.0, 296, 96, kFreq},
      {2.0, 357, 157, kFreq},
      {2.0, 295, 96, kBackground},
      {2.0, 358, 157, kBackground},
      {2.0, 296, 95, kBackground},
      {2.0, 807, 157, kDepth},
      {2.0, 808, 157, kBackground},
      {2.0, 34, 24, kInfo},
      {2.0, 269, 63, kInfo},
      {2.0, 33, 24, kBackground},
      {2.0, 34, 64, kBackground},
  };
  double current = 0.0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.factor) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
    if (c.factor != current) ScaleTo(current = c.factor);
    EXPECT_EQ(Target(c.x, c.y), c.control);
    // The information picture, opened by the logo, closes on the next press.
    if (c.control == kInfo) {
      editor->DrawArea(IRectangle{0, 0, editor->Width(), editor->Height()});
      Target(c.x, c.y);
      editor->DrawArea(IRectangle{0, 0, editor->Width(), editor->Height()});
    }
  }
}

TEST_F(PanelScaleTest, StageCellsSplitTheScaledPadAtTheirBoundaries) {
  struct Case {
    double factor;
    int x, y;
    int cell;  // 0..5, along the top row first
  };
  // The pad is 70,49-137,78 at 1x, 105,73-206,117 at 1.5x and 140,98-274,156 at 2x.
  const Case kCases[] = {
      {1.0, 70, 49, 0},   {1.0, 92, 49, 0},   {1.0, 93, 49, 1},   {1.0, 136, 77, 5},  {1.0, 70, 63, 0},
      {1.0, 70, 64, 3},   {1.5, 105, 73, 0},  {1.5, 138, 73, 0},  {1.5, 139, 73, 1},  {1.5, 172, 94, 1},
      {1.5, 173, 95, 5},  {1.5, 205, 116, 5}, {1.5, 105, 95, 3},  {2.0, 140, 98, 0},  {2.0, 184, 126, 0},
      {2.0, 185, 126, 1}, {2.0, 229, 127, 4}, {2.0, 230, 127, 5}, {2.0, 273, 155, 5}, {2.0, 140, 127, 3},
  };
  double current = 0.0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.factor) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
    if (c.factor != current) ScaleTo(current = c.factor);
    ASSERT_EQ(Target(c.x, c.y), kStages);
    EXPECT_DOUBLE_EQ(editor->Control(kStages)->Value(), c.cell / 5.0);
  }
}

}  // namespace

}  // namespace lumeta
