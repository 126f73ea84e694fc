/*
 * Checks how the knob, bitmap, switch and overlay controls turn input and plug-in values into a
 * value, a frame, a blend weight and areas. Most tests build a control directly over a strip that
 * has only sizes, call its handlers and read the result back. What a control reports goes into
 * plugin.calls, where LastAutomated finds the newest automated value, while values coming from the
 * plug-in must leave that list empty. The main overlay test goes through the editor with real
 * pictures instead, because the overlay's hit area changes when it is painted, so a timer tick has
 * to come between a click and the checks on area and pixels.
 */
#include "editor/IBitmapControl.h"
#include "editor/IKnobStripControl.h"
#include "editor/IOverlayControl.h"
#include "editor/ISwitchControl.h"
#include "tests/editor/EditorFixture.h"

#include <cmath>
#include <limits>

namespace lumeta {

namespace {

// The height is that of the whole strip, so one frame has height / frames rows: 3968 / 128 = 31
// for the knob. The picture is made on the first call and shared by all later strips.
IBitmapStrip FakeStrip(int width, int height, int frames) {
  // Only the sizes matter here; a non-null picture makes the strip count
  // as loaded. It is never drawn from in these tests.
  static KitMemBitmap* picture = KitMemBitmap::Create(1, 1);
  IBitmapStrip strip;
  strip.picture = picture;
  strip.width = width;
  strip.height = height;
  strip.frameCount = frames;
  return strip;
}

IMouseState Modifiers(bool shift, bool control) {
  IMouseState state;
  state.left = 1;
  state.shift = shift ? 1 : 0;
  state.control = control ? 1 : 0;
  return state;
}

class ControlsTest : public EditorFixture {
 protected:
  // A 31-pixel knob on parameter 0, as the product's knobs are.
  IKnobStripControl Knob() { return IKnobStripControl(&plugin, 10, 10, 0, FakeStrip(31, 3968, 128), 4.0); }

  // Searches from the newest call backwards. With no automate entry it returns NaN, which fails
  // every comparison, so a missing report cannot pass as a value.
  double LastAutomated() const {
    for (auto it = plugin.calls.rbegin(); it != plugin.calls.rend(); ++it) {
      if (it->what == "automate") return it->value;
    }
    return std::numeric_limits<double>::quiet_NaN();
  }
};

TEST_F(ControlsTest, StripControlsTakeTheirAreaFromTheFrameSize) {
  IKnobStripControl knob = Knob();
  EXPECT_EQ(knob.DrawArea(), (IRectangle{10, 10, 41, 41}));
  EXPECT_EQ(knob.HitArea(), knob.DrawArea());
  // 395 rows in 79 frames make 5 rows per frame, so the area ends at 38 + 5 = 43.
  IBitmapControl bar(&plugin, 323, 38, -1, FakeStrip(81, 395, 79), IBlendMode{});
  EXPECT_EQ(bar.DrawArea(), (IRectangle{323, 38, 404, 43}));
  // With no frames the width stays 8 but the height is 0, which also shows that the frame count is
  // not blindly divided by.
  IBitmapControl zeroFrames(&plugin, 5, 5, -1, FakeStrip(8, 8, 0), IBlendMode{});
  EXPECT_EQ(zeroFrames.DrawArea(), (IRectangle{5, 5, 13, 5}));
}

// The full range takes 124 pixels, which fits the 31-pixel frame times the 4.0 given to the knob.
// Up is negative dy: -62 adds 62 / 124 = 0.5, and a modifier cuts that to 0.05.
TEST_F(ControlsTest, KnobDragFollowsVerticalTravelAndModifiers) {
  struct Case {
    const char* name;
    double start;
    int dx, dy;
    bool shift, control;
    double expected;
  };
  const Case kCases[] = {
      {"62 pixels up from 0.5 reaches 1", 0.5, 0, -62, false, false, 1.0},
      {"shift makes it ten times finer", 0.5, 0, -62, true, false, 0.55},
      {"control too", 0.5, 0, -62, false, true, 0.55},
      {"down lowers", 0.5, 0, 31, false, false, 0.25},
      {"horizontal motion is ignored", 0.5, 40, 0, false, false, 0.5},
      {"travel beyond the end is lost", 0.9, 0, -124, false, false, 1.0},
      {"below zero clamps", 0.1, 0, 124, false, false, 0.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    IKnobStripControl knob = Knob();
    knob.TakeValueFromPlugin(c.start);
    // Drops earlier entries so that those checked below come from the drag alone.
    plugin.calls.clear();
    knob.HandleMouseDrag(0, 0, c.dx, c.dy, Modifiers(c.shift, c.control));
    EXPECT_NEAR(knob.Value(), c.expected, 1e-12);
    // Holds for the sideways case too: the value stays 0.5, yet the drag still reports it.
    ASSERT_FALSE(plugin.calls.empty());
    EXPECT_NEAR(LastAutomated(), c.expected, 1e-12);
  }
  IKnobStripControl knob = Knob();
  knob.TakeValueFromPlugin(0.9);
  // 0.9 + 1.0 is cut to 1.0 and the excess forgotten, so 31 pixels down give 1.0 - 0.25 = 0.75.
  // Had 1.9 been kept, the knob would still stand at 1.
  knob.HandleMouseDrag(0, 0, 0, -124, IMouseState{});
  knob.HandleMouseDrag(0, 0, 0, 31, IMouseState{});  // moving back acts at once
  EXPECT_NEAR(knob.Value(), 0.75, 1e-12);
}

// A notch is worth 0.01, or 0.001 with shift or control: three fine notches down from 0.5 give
// 0.497. The sum is clamped, so 0.5 + 0.6 ends at 1.
TEST_F(ControlsTest, KnobWheelStepsAndClamps) {
  struct Case {
    const char* name;
    double start;
    int steps;
    bool shift, control;
    double expected;
  };
  const Case kCases[] = {
      {"one notch", 0.5, 1, false, false, 0.51},
      {"one fine notch", 0.5, 1, true, false, 0.501},
      {"fine with control", 0.5, -3, false, true, 0.497},
      {"60 notches clamp to 1", 0.5, 60, false, false, 1.0},
      {"down below 0 clamps", 0.02, -5, false, false, 0.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    IKnobStripControl knob = Knob();
    knob.TakeValueFromPlugin(c.start);
    knob.HandleWheel(0, 0, Modifiers(c.shift, c.control), c.steps);
    EXPECT_NEAR(knob.Value(), c.expected, 1e-12);
    EXPECT_NEAR(LastAutomated(), c.expected, 1e-12);
  }
}

TEST_F(ControlsTest, FirstValueFromThePluginBecomesTheDefault) {
  IKnobStripControl knob = Knob();
  knob.MarkClean();
  EXPECT_FALSE(knob.NeedsRedraw());
  knob.HandleDoubleClick(0, 0, IMouseState{});  // no default yet: nothing
  EXPECT_TRUE(plugin.calls.empty());
  EXPECT_FALSE(knob.NeedsRedraw());

  // The first value sets both the value and the default, and does so without asking for a redraw.
  knob.TakeValueFromPlugin(0.3);
  EXPECT_EQ(knob.Value(), 0.3);
  EXPECT_EQ(knob.DefaultValue(), 0.3);
  EXPECT_FALSE(knob.NeedsRedraw());
  knob.TakeValueFromPlugin(0.3);  // equal: nothing
  EXPECT_FALSE(knob.NeedsRedraw());

  // Twenty notches move the knob to about 0.5. The double click then brings back the stored
  // default itself, so exact equality with 0.3 is right.
  knob.HandleWheel(0, 0, IMouseState{}, 20);
  knob.HandleDoubleClick(0, 0, IMouseState{});
  EXPECT_EQ(knob.Value(), 0.3);
  EXPECT_EQ(LastAutomated(), 0.3);
}

TEST_F(ControlsTest, ValueFromThePluginIsUsedAsGivenExceptOutsideTheRange) {
  struct Case {
    double value;
    double stored;
    int frame;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN is below no bound and above none, so a clamp made of two plain comparisons would let it
  // through; it has to be stored as 0.
  const Case kCases[] = {{0.5, 0.5, 65}, {0.0, 0.0, 1}, {1.0, 1.0, 128}, {1.7, 1.0, 128}, {-0.2, 0.0, 1}, {nan, 0.0, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    IKnobStripControl knob = Knob();
    // Uses up the first value, which also becomes the default, so that each case is tested as an
    // ordinary later update.
    knob.TakeValueFromPlugin(0.25);
    knob.TakeValueFromPlugin(c.value);
    EXPECT_EQ(knob.Value(), c.stored);
    EXPECT_EQ(knob.CurrentFrame(), c.frame);
    // A control that answered the plug-in's own value with an automate call would echo the host's
    // changes back to it.
    EXPECT_TRUE(plugin.calls.empty());  // nothing goes back to the plug-in
  }
}

// The frame is 1 plus value * (frames - 1), rounded. With 6 frames, 0.1 gives 0.5, which goes up
// to frame 2, while 0.09 gives 0.45 and stays on frame 1. A single frame always gives 1.
TEST_F(ControlsTest, FrameFollowsTheValueWithHalvesGoingUp) {
  struct Case {
    int frames;
    double value;
    int frame;
  };
  const Case kCases[] = {
      {128, 0.0, 1}, {128, 0.5, 65}, {128, 1.0, 128}, {6, 0.2, 2}, {6, 0.1, 2}, {6, 0.09, 1}, {1, 0.7, 1}, {79, 0.5, 40},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.frames) + " frames at " + std::to_string(c.value));
    IBitmapControl control(&plugin, 0, 0, -1, FakeStrip(4, c.frames * 2, c.frames), IBlendMode{});
    control.TakeValueFromPlugin(0.0);
    control.TakeValueFromPlugin(c.value);
    EXPECT_EQ(control.CurrentFrame(), c.frame);
  }
}

TEST_F(ControlsTest, GrayingSetsTheWeightAndUngrayingRestoresFullWeight) {
  IKnobStripControl knob = Knob();
  // Cleaned first, so the redraw asked for below can only come from the graying.
  knob.MarkClean();
  knob.SetGrayed(true);
  EXPECT_TRUE(knob.Grayed());
  EXPECT_TRUE(knob.NeedsRedraw());
  EXPECT_FLOAT_EQ(knob.Blend().weight, 0.25f);
  knob.MarkClean();
  EXPECT_TRUE(knob.Grayed());  // cleaning keeps the flag
  knob.SetGrayed(false);
  EXPECT_FALSE(knob.Grayed());
  EXPECT_FLOAT_EQ(knob.Blend().weight, 1.0f);
}

// A step is 1 / (frames - 1), so 3 frames move by 0.5 and 5 by 0.25, and the step after 1.0 goes
// back to 0. One frame has no such step and flips between 1 and 0.
TEST_F(ControlsTest, SwitchCyclesThroughItsFramesAndWraps) {
  struct Case {
    int frames;
    std::vector<double> values;
  };
  const Case kCases[] = {
      {3, {0.5, 1.0, 0.0, 0.5}},
      {1, {1.0, 0.0, 1.0}},
      {5, {0.25, 0.5, 0.75, 1.0, 0.0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.frames);
    ISwitchControl toggle(&plugin, 0, 0, 1, FakeStrip(4, 4 * c.frames, c.frames), IBlendMode{});
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      // Presses and double clicks alternate because quick clicking may deliver either. A double
      // click must advance the switch, not return it to a default as on a knob.
      if (i % 2 == 0) {
        toggle.HandleMouseDown(0, 0, IMouseState{});
      } else {
        toggle.HandleDoubleClick(0, 0, IMouseState{});  // one more step
      }
      EXPECT_NEAR(toggle.Value(), c.values[i], 1e-12) << i;
      EXPECT_NEAR(LastAutomated(), c.values[i], 1e-12) << i;
    }
  }
}

TEST_F(ControlsTest, ContainsPointIsHalfOpenAndFalseForAnEmptyHitArea) {
  IKnobStripControl knob = Knob();  // 10, 10 - 41, 41
  // The third number is 1 for a point inside. Left and top edges belong to the area, right and
  // bottom do not: 40 is in, 41 is out.
  const int kPoints[][3] = {{10, 10, 1}, {40, 40, 1}, {41, 20, 0}, {20, 41, 0}, {9, 20, 0}, {20, 9, 0}};
  for (const auto& p : kPoints) EXPECT_EQ(knob.ContainsPoint(p[0], p[1]), p[2] == 1) << p[0] << "," << p[1];
  IBitmapControl nothing(&plugin, 0, 0, -1, IBitmapStrip{}, IBlendMode{});
  EXPECT_FALSE(nothing.ContainsPoint(0, 0));
}

// An overlay over a 64 x 32 panel with its small hit area at 4, 4 - 12, 8.
TEST_F(ControlsTest, OverlayListensInItsSmallAreaWhileOffAndEverywhereWhileOn) {
  AddBackground(0xFF000000u);
  // The picture is white and as large as the panel, so a pixel far from the small area tells
  // whether the overlay is drawn.
  pictures.Add(113, png_fixture::EncodeArgb(64, 32, std::vector<std::uint32_t>(64 * 32, 0xFFFFFFFFu)));
  int overlay = editor.AddControl(
      new IOverlayControl(&plugin, 0, 0, -1, editor.LoadBitmapStrip(113, "info.png", 1), IRectangle{4, 4, 12, 8}));
  editor.PrepareSurfaces();
  auto tick = [&] { editor.DeliverTimerTick(); };
  // The first paint shrinks the hit area to the small rectangle; without it the press at 30, 20
  // would reach the overlay.
  tick();
  EXPECT_EQ(editor.Control(overlay)->HitArea(), (IRectangle{4, 4, 12, 8}));
  EXPECT_EQ(Pixel(30, 20), 0xFF000000u);

  editor.DeliverPress(30, 20, IMouseState{});  // outside the small area: background
  editor.DeliverRelease(30, 20, IMouseState{});
  EXPECT_EQ(editor.Control(overlay)->Value(), 0.0);

  editor.DeliverPress(5, 5, IMouseState{});
  editor.DeliverRelease(5, 5, IMouseState{});
  EXPECT_EQ(editor.Control(overlay)->Value(), 1.0);
  // The click changes the value at once, but the wider hit area is only checked after the tick
  // that paints the overlay.
  tick();
  EXPECT_EQ(editor.Control(overlay)->HitArea(), (IRectangle{0, 0, 64, 32}));
  EXPECT_EQ(Pixel(30, 20), 0xFFFFFFFFu);

  editor.DeliverPress(60, 30, IMouseState{});  // anywhere turns it off
  editor.DeliverRelease(60, 30, IMouseState{});
  EXPECT_EQ(editor.Control(overlay)->Value(), 0.0);
  tick();
  // The background must be redrawn over the whole overlay, not just over the small area it listens
  // in from now on.
  EXPECT_EQ(Pixel(30, 20), 0xFF000000u);
  EXPECT_EQ(editor.Control(overlay)->HitArea(), (IRectangle{4, 4, 12, 8}));
  EXPECT_TRUE(plugin.calls.empty());  // no parameter, nothing told to the host
}

// The point lies outside the small rectangle, so it is accepted only because nothing has been
// painted yet.
TEST_F(ControlsTest, OverlayTakesTheWholeAreaUntilItsFirstPaint) {
  IOverlayControl overlay(&plugin, 0, 0, -1, FakeStrip(64, 32, 1), IRectangle{4, 4, 12, 8});
  EXPECT_TRUE(overlay.ContainsPoint(30, 20));
}

}  // namespace

}  // namespace lumeta
