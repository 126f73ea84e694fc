/*
 * Feeds hand-made pointer events to an IRadioGridControl and checks which cell they select. The
 * fixture's TestEffect stands in for the plug-in and records what the control sends; Pushed()
 * reduces that record to the automated values, in order. Selector() binds the control to parameter
 * 1, whose integers 0 to 5 appear as the normalized values k / 5. The record grows throughout a
 * test, so a body that needs a fresh count clears it first.
 */
#include "kit/KitMemBitmap.h"
#include "product/panel/IRadioGridControl.h"
#include "tests/framework/TestEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumeta {

namespace {

IBitmapStrip StagesStrip() {
  // Made on the first call and shared by all strips after it. The picture is 1 x 1, but the strip
  // states its own sizes: 174 / 6 gives frames 29 high, matching the 67 x 29 selection area.
  static KitMemBitmap* picture = KitMemBitmap::Create(1, 1);
  IBitmapStrip strip;
  strip.picture = picture;
  strip.width = 67;
  strip.height = 174;
  strip.frameCount = 6;
  return strip;
}

class RadioGridControlTest : public ::testing::Test {
 protected:
  RadioGridControlTest() {
    plugin.Param(0)->DefineContinuous("Mix", 0.5, 0.0, 1.0, 0.01);
    plugin.Param(1)->DefineInteger("Stages", 3, 0, 5);
  }

  // The product's selector: 70, 49 - 137, 78, six cells in three columns.
  IRadioGridControl Selector(bool dragSelects = true) {
    return IRadioGridControl(&plugin, 70, 49, 1, StagesStrip(), IRectangle{70, 49, 137, 78}, 6, 3, 1, dragSelects);
  }

  std::vector<double> Pushed() const {
    std::vector<double> out;
    for (const auto& c : plugin.calls) {
      if (c.what == "automate") out.push_back(c.value);
    }
    return out;
  }

  TestEffect plugin{2};
};

TEST_F(RadioGridControlTest, DrawsOneCellFrameOverTheSelectionArea) {
  IRadioGridControl selector = Selector();
  EXPECT_EQ(selector.DrawArea(), (IRectangle{70, 49, 137, 78}));
  const double kValues[] = {0.0, 0.2, 0.4, 0.6, 0.8, 1.0};
  for (int k = 0; k < 6; ++k) {
    selector.TakeValueFromPlugin(kValues[k]);
    EXPECT_EQ(selector.CurrentFrame(), k + 1) << k;
  }
}

TEST_F(RadioGridControlTest, PressSelectsTheCellUnderThePointer) {
  struct Case {
    int x, y;
    double value;  // negative: nothing happens
    int stages;
  };
  // Columns are 67 / 3 pixels wide and rows 29 / 2 high, so the edges fall between pixels. At
  // (114, 64) the offsets are 44 and 15: 44 * 3 / 67 is column 1, 15 * 2 / 29 is row 1, and cell 1
  // * 3 + 1 = 4 gives 4 / 5 = 0.8. The right and bottom edges, 137 and 78, are already outside.
  const Case kCases[] = {
      {70, 49, 0.0, 0},  {136, 77, 1.0, 5}, {92, 63, 0.0, 0},  {93, 63, 0.2, 1},  {115, 64, 1.0, 5},
      {114, 64, 0.8, 4}, {114, 63, 0.2, 1}, {115, 63, 0.4, 2}, {70, 64, 0.6, 3},  {137, 60, -1, 0},
      {100, 78, -1, 0},  {69, 60, -1, 0},   {100, 48, -1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    plugin.calls.clear();
    IRadioGridControl selector = Selector();
    selector.TakeValueFromPlugin(0.0);
    // The plug-in outlives the loop's controls, so Stages is put back to 0 lest the previous
    // case's value pass for this one's.
    plugin.Param(1)->SetClamped(0);
    selector.HandleMouseDown(c.x, c.y, IMouseState{});
    if (c.value < 0) {
      EXPECT_TRUE(plugin.calls.empty());
      continue;
    }
    EXPECT_NEAR(selector.Value(), c.value, 1e-12);
    EXPECT_EQ(Pushed(), std::vector<double>{selector.Value()});
    EXPECT_EQ(plugin.Param(1)->Value(), c.stages);
  }
}

TEST_F(RadioGridControlTest, PressingTheSelectedCellPushesAgain) {
  IRadioGridControl selector = Selector();
  selector.HandleMouseDown(100, 70, IMouseState{});
  selector.HandleMouseDown(100, 70, IMouseState{});
  EXPECT_EQ(Pushed().size(), 2u);
  EXPECT_EQ(plugin.changed, (std::vector<int>{1, 1}));
}

TEST_F(RadioGridControlTest, DragSelectsInsideTheAreaAndKeepsTheLastCellOutside) {
  IRadioGridControl selector = Selector();
  selector.HandleMouseDown(75, 55, IMouseState{});
  // The third and fourth arguments are the movement since the last event: 95 - 75 = 20, then 120 -
  // 95 = 25.
  selector.HandleMouseDrag(95, 55, 20, 0, IMouseState{});
  selector.HandleMouseDrag(120, 55, 25, 0, IMouseState{});
  selector.HandleMouseDrag(150, 55, 30, 0, IMouseState{});  // outside
  EXPECT_EQ(Pushed(), (std::vector<double>{0.0, 0.2, 0.4}));
  EXPECT_NEAR(selector.Value(), 0.4, 1e-12);

  // This control shares the plug-in with the first, so the three earlier pushes remain and the
  // count must stay at 3.
  IRadioGridControl still = Selector(false);
  still.HandleMouseDrag(120, 55, 0, 0, IMouseState{});
  EXPECT_EQ(Pushed().size(), 3u);
}

TEST_F(RadioGridControlTest, DoubleClickSelectsLikeAPress) {
  IRadioGridControl selector = Selector();
  selector.TakeValueFromPlugin(0.6);  // the default; a double-click does not return to it
  selector.HandleMouseDown(120, 70, IMouseState{});
  selector.HandleDoubleClick(120, 70, IMouseState{});
  EXPECT_EQ(Pushed(), (std::vector<double>{1.0, 1.0}));
}

TEST_F(RadioGridControlTest, ColumnsAlongYNumberCellsDownTheYAxisFirst) {
  // 60 wide and 87 high: y picks among three rows of 29 pixels, x between
  // two halves of 30.
  IRadioGridControl selector(&plugin, 0, 0, 1, StagesStrip(), IRectangle{10, 10, 70, 97}, 6, 3, 0, true);
  struct Case {
    int x, y;
    double value;
  };
  // Here the 3 counts cells along y. At (39, 96) the offsets are 29 and 86: still the first half,
  // third row, so cell 2 and 0.4. One pixel further right, at the top, (40, 10) begins the second
  // half with cell 3.
  const Case kCases[] = {
      {10, 10, 0.0}, {10, 38, 0.0}, {10, 39, 0.2}, {10, 68, 0.4}, {39, 96, 0.4}, {40, 10, 0.6}, {69, 96, 1.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    selector.HandleMouseDown(c.x, c.y, IMouseState{});
    EXPECT_NEAR(selector.Value(), c.value, 1e-12);
  }
}

TEST_F(RadioGridControlTest, GridsOutsideTheirLimitsNeverSelect) {
  struct Case {
    const char* name;
    IRectangle area;
    int states;
    int columns;
  };
  const Case kCases[] = {
      {"all-zero area", {0, 0, 0, 0}, 6, 3},
      {"one state", {0, 0, 10, 10}, 1, 1},
      {"no columns", {0, 0, 10, 10}, 6, 0},
      {"negative columns", {0, 0, 10, 10}, 6, -2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    IRadioGridControl selector(&plugin, 0, 0, 1, StagesStrip(), c.area, c.states, c.columns, 1, true);
    selector.HandleMouseDown(0, 0, IMouseState{});
    selector.HandleMouseDown(5, 5, IMouseState{});
    EXPECT_TRUE(plugin.calls.empty());
  }
}

}  // namespace

}  // namespace lumeta
