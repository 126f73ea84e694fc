/*
 * Checks which control receives presses, drags, wheel steps and keys, and which edit notices reach
 * the host. Two records are compared: the probes write what they receive into a shared log, and
 * the plug-in records the begin and end calls. A press chooses the control and captures it, drags
 * follow the capture wherever the pointer goes, and the release ends it. Tests that press more
 * than once therefore release in between.
 */
#include "tests/editor/EditorFixture.h"

#include <string>
#include <vector>

namespace lumeta {

namespace {

// Background (no parameter) under two overlapping probes: "low" bound to
// parameter 1 at {10, 10, 30, 30} and "high" bound to parameter 2 at
// {20, 20, 40, 40}.
class PointerRoutingTest : public EditorFixture {
 protected:
  void SetUp() override {
    // The background is added first and lies at the bottom, so the list positions are 0 for it, 1
    // for "low" and 2 for "high"; the cases below use these numbers.
    AddBackground(0xFF000000u);
    low = editor.AddControl(new ProbeControl(&plugin, IRectangle{10, 10, 30, 30}, 1, &log, "low"));
    high = editor.AddControl(new ProbeControl(&plugin, IRectangle{20, 20, 40, 40}, 2, &log, "high"));
  }

  // Flattens each call to its kind and parameter index, such as "begin 1", and leaves the value
  // out.
  std::vector<std::string> HostCalls() const {
    std::vector<std::string> out;
    for (const auto& c : plugin.calls) out.push_back(c.what + " " + std::to_string(c.index));
    return out;
  }

  int low = -1;
  int high = -1;
};

using Log = std::vector<std::string>;

TEST_F(PointerRoutingTest, PressGoesToTheTopmostControlThatIsNotGrayed) {
  struct Case {
    const char* name;
    int x, y;
    bool grayHigh;
    int captured;
    Log events;
    Log hostCalls;
  };
  const Case kCases[] = {
      {"overlap goes to the later control", 25, 25, false, 2, {"high down 25,25"}, {"begin 2"}},
      {"grayed later control passes it down", 25, 25, true, 1, {"low down 25,25"}, {"begin 1"}},
      {"background only: no edit notification", 50, 5, false, 0, {}, {}},
      {"outside the panel: nobody", 100, 100, false, -1, {}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    log.clear();
    plugin.calls.clear();
    // Set in both directions, because the grayed state would otherwise carry over from the case
    // before.
    editor.Control(high)->SetGrayed(c.grayHigh);
    editor.PointerDown(c.x, c.y, IMouseState{});
    EXPECT_EQ(editor.CapturedControl(), c.captured);
    EXPECT_EQ(log, c.events);
    EXPECT_EQ(HostCalls(), c.hostCalls);
    // Drops the capture before the next case. What the release itself logs is cleared at the start
    // of that case.
    editor.PointerUp(c.x, c.y, IMouseState{});
  }
}

TEST_F(PointerRoutingTest, BeginEditPrecedesThePressAndEndEditFollowsTheRelease) {
  editor.PointerDown(15, 15, IMouseState{});
  ASSERT_EQ(plugin.calls.size(), 1u);
  EXPECT_EQ(log, (Log{"low down 15,15"}));
  editor.PointerUp(15, 15, IMouseState{});
  EXPECT_EQ(HostCalls(), (Log{"begin 1", "end 1"}));
  EXPECT_EQ(log, (Log{"low down 15,15", "low up 15,15"}));
  EXPECT_EQ(editor.CapturedControl(), -1);
  // The release also forgets the last position, with -1 standing for none, so a later gesture
  // cannot measure its movement from this one.
  EXPECT_EQ(editor.LastMouseX(), -1);
  EXPECT_EQ(editor.LastMouseY(), -1);
}

TEST_F(PointerRoutingTest, CapturedControlGetsDragsAsDifferencesAndDropsStillSteps) {
  editor.PointerDown(15, 15, IMouseState{});
  editor.PointerDrag(15, 15, IMouseState{});  // no movement: dropped
  editor.PointerDrag(18, 12, IMouseState{});
  editor.PointerDrag(18, 12, IMouseState{});  // dropped again
  editor.PointerDrag(60, 2, IMouseState{});   // far outside, still the captured control
  // The grayed state matters when a press chooses its control, not while the capture lasts.
  editor.Control(low)->SetGrayed(true);        // grayed while held: keeps receiving
  editor.PointerDrag(61, 4, IMouseState{});
  editor.PointerUp(70, 70, IMouseState{});
  // Each drag is measured from the last position: from 15,15 to 18,12 gives 3,-3, then on to 60,2
  // gives 42,-10. The release reports its absolute position.
  EXPECT_EQ(log, (Log{"low down 15,15", "low drag 3,-3", "low drag 42,-10", "low drag 1,2", "low up 70,70"}));
  EXPECT_EQ(HostCalls(), (Log{"begin 1", "end 1"}));
}

TEST_F(PointerRoutingTest, DragWithoutCaptureReachesNobody) {
  editor.PointerDrag(15, 15, IMouseState{});
  editor.PointerDown(50, 5, IMouseState{});  // background captures, no parameter
  editor.PointerUp(50, 5, IMouseState{});
  // The capture ended with the release, so this drag finds no receiver although it lies over
  // "low".
  editor.PointerDrag(16, 16, IMouseState{});
  EXPECT_TRUE(log.empty());
}

TEST_F(PointerRoutingTest, DoubleClickTakesNoCaptureAndSendsNoBeginButTheReleaseEnds) {
  editor.PointerDown(15, 15, IMouseState{});
  editor.PointerUp(15, 15, IMouseState{});
  editor.PointerDoubleClick(15, 15, IMouseState{});
  EXPECT_EQ(editor.CapturedControl(), -1);
  // No control is captured, yet the release still reaches the probe under the pointer and sends an
  // end to the host. That is why the last "end 1" has no "begin 1" before it.
  editor.PointerUp(15, 15, IMouseState{});
  EXPECT_EQ(log, (Log{"low down 15,15", "low up 15,15", "low double 15,15", "low up 15,15"}));
  EXPECT_EQ(HostCalls(), (Log{"begin 1", "end 1", "end 1"}));
}

TEST_F(PointerRoutingTest, WheelGoesToTheCapturedControlElseToTheOneUnderThePointer) {
  // Nothing is captured yet and the point lies in the overlap, so the topmost probe gets the step.
  editor.PointerWheel(25, 25, IMouseState{}, 2);
  editor.PointerDown(15, 15, IMouseState{});
  editor.PointerWheel(35, 35, IMouseState{}, -1);  // over "high", but "low" holds the pointer
  EXPECT_EQ(editor.CapturedControl(), low);
  editor.PointerUp(15, 15, IMouseState{});
  editor.PointerWheel(100, 100, IMouseState{}, 1);  // nobody
  EXPECT_EQ(log, (Log{"high wheel 2,0", "low down 15,15", "low wheel -1,0", "low up 15,15"}));
}

TEST_F(PointerRoutingTest, KeysAreNeverTakenAndNeverOfferedToTheBackground) {
  EXPECT_FALSE(editor.KeyPressed(25, 25, 15));
  EXPECT_FALSE(editor.KeyPressed(50, 5, 15));
  // The background now holds the pointer, and a key over the probes must still be reported as not
  // taken.
  editor.PointerDown(50, 5, IMouseState{});
  EXPECT_FALSE(editor.KeyPressed(25, 25, 15));
}

}  // namespace

}  // namespace lumeta
