/*
 * Checks the redraw cycle: controls mark themselves dirty, the editor collects one bounding box
 * from them, and a drawing pass paints the controls that meet the area and presents it. A pass
 * cleans every control, including those it did not paint, so an area that leaves out a dirty
 * control loses that control's redraw. A grayed control counts as dirty all the time, and a value
 * from the plug-in survives one pass. The probes log their painting, which shows both the choice
 * and the order.
 */
#include "tests/editor/EditorFixture.h"

#include <string>
#include <vector>

namespace lumeta {

namespace {

using Log = std::vector<std::string>;

class RedrawTest : public EditorFixture {
 protected:
  int Add(const IRectangle& area, const char* name, int parameter = -1) {
    return editor.AddControl(new ProbeControl(&plugin, area, parameter, &log, name));
  }
  // One pixel is enough, because a pass cleans all controls whatever its area is.
  void CleanAll() { editor.DrawArea(IRectangle{0, 0, 1, 1}); }
};

TEST_F(RedrawTest, DirtyAreaIsTheBoundingBoxOfDirtyControls) {
  struct Case {
    const char* name;
    std::vector<IRectangle> dirty;
    bool any;
    IRectangle expected;
  };
  // The box takes the smallest left and top and the largest right and bottom: 10..20 by 10..20
  // joined with 30..40 by 5..15 gives {10, 5, 40, 20}. An all-zero rectangle counts as no area;
  // otherwise it would pull the box to the origin.
  const Case kCases[] = {
      {"nothing dirty", {}, false, {}},
      {"two controls", {{10, 10, 20, 20}, {30, 5, 40, 15}}, true, {10, 5, 40, 20}},
      {"an all-zero area adds nothing", {{10, 10, 20, 20}, {0, 0, 0, 0}}, true, {10, 10, 20, 20}},
      {"a first all-zero area is replaced", {{0, 0, 0, 0}, {3, 4, 5, 6}}, true, {3, 4, 5, 6}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Controls start out dirty, so each case needs an editor of its own, holding only its own
    // probes.
    IEditorHeadless fresh(&plugin, 64, 32, 25);
    for (const IRectangle& r : c.dirty) fresh.AddControl(new ProbeControl(&plugin, r, -1, nullptr, "p"));
    IRectangle area;
    EXPECT_EQ(fresh.CollectDirtyArea(area), c.any);
    EXPECT_EQ(area, c.expected);
  }
}

TEST_F(RedrawTest, GrayedControlsCountAsDirtyAndAreDrawn) {
  int a = Add(IRectangle{10, 10, 20, 20}, "a");
  CleanAll();
  // The control was just cleaned, so only the grayed state can make it dirty here.
  editor.Control(a)->SetGrayed(true);
  IRectangle area;
  ASSERT_TRUE(editor.CollectDirtyArea(area));
  log.clear();
  editor.DrawArea(area);
  EXPECT_EQ(log, (Log{"a paint 0,0"}));
}

TEST_F(RedrawTest, PassDrawsMeetingControlsInListOrderAndCleansEveryControl) {
  Add(IRectangle{10, 10, 20, 20}, "a");
  Add(IRectangle{30, 5, 40, 15}, "b");
  Add(IRectangle{20, 20, 25, 25}, "touching");  // meets along the area's right and bottom edges
  Add(IRectangle{0, 0, 0, 0}, "zero");
  EXPECT_TRUE(editor.DrawArea(IRectangle{10, 10, 20, 20}));
  // "touching" starts exactly where the area ends and is still painted, so the meeting test
  // includes the edges. "b" and "zero" are not painted but come out clean all the same.
  EXPECT_EQ(log, (Log{"a paint 0,0", "touching paint 0,0"}));
  for (int i = 0; i < editor.ControlCount(); ++i) EXPECT_FALSE(editor.Control(i)->NeedsRedraw()) << i;
  EXPECT_EQ(editor.PresentCount(), 1);
  EXPECT_EQ(editor.LastPresentedArea(), (IRectangle{10, 10, 20, 20}));
  EXPECT_EQ(editor.ClipArea(), (IRectangle{10, 10, 20, 20}));
}

TEST_F(RedrawTest, EmptyAreaDrawsNothingButStillCleansAndPresents) {
  Add(IRectangle{10, 10, 20, 20}, "a");
  // The pass does not return early on an empty area: the dirty mark is lost and the present still
  // happens.
  EXPECT_TRUE(editor.DrawArea(IRectangle{}));
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(editor.Control(0)->NeedsRedraw());
  EXPECT_EQ(editor.PresentCount(), 1);
}

TEST_F(RedrawTest, EmptyListPresentsNothing) {
  EXPECT_TRUE(editor.DrawArea(IRectangle{0, 0, 64, 32}));
  // Without any controls the pass ends before presenting but still reports success.
  EXPECT_EQ(editor.PresentCount(), 0);
}

TEST_F(RedrawTest, ValueFromThePluginIsDrawnInTwoPassesValueFromThePointerInOne) {
  int fromPlugin = Add(IRectangle{10, 10, 20, 20}, "plugin");
  int fromPointer = Add(IRectangle{30, 10, 40, 20}, "pointer");
  editor.Control(fromPlugin)->TakeValueFromPlugin(0.1);  // becomes the default, marks nothing new
  CleanAll();
  // This is no longer the first value, so it marks the control for two passes; MarkDirty(false) on
  // the next line asks for only one.
  editor.Control(fromPlugin)->TakeValueFromPlugin(0.7);
  editor.Control(fromPointer)->MarkDirty(false);
  IRectangle area;
  ASSERT_TRUE(editor.CollectDirtyArea(area));
  EXPECT_EQ(area, (IRectangle{10, 10, 40, 20}));
  // The first pass clears the pointer's mark and leaves the plug-in's; the second pass clears that
  // as well.
  editor.DrawArea(area);
  EXPECT_TRUE(editor.Control(fromPlugin)->NeedsRedraw());
  EXPECT_FALSE(editor.Control(fromPointer)->NeedsRedraw());
  editor.DrawArea(area);
  EXPECT_FALSE(editor.Control(fromPlugin)->NeedsRedraw());
  IRectangle none;
  EXPECT_FALSE(editor.CollectDirtyArea(none));
}

TEST_F(RedrawTest, MarkAllDirtyMarksEveryControl) {
  Add(IRectangle{10, 10, 20, 20}, "a");
  Add(IRectangle{30, 10, 40, 20}, "b");
  CleanAll();
  editor.MarkAllDirty();
  for (int i = 0; i < editor.ControlCount(); ++i) EXPECT_TRUE(editor.Control(i)->NeedsRedraw()) << i;
}

}  // namespace

}  // namespace lumeta
