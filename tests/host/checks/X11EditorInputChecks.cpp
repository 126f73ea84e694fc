// Pointer input through the X server: the pointer grab, wheel buttons and
// buttons other than the left.

#include <cstdlib>
#include <vector>

#include "tests/host/Host.h"
#include "tests/host/checks/EditGestures.h"
#include "tests/host/checks/PanelReference.h"
#include "tests/host/checks/X11EditorSession.h"

namespace lumeta {

TESTHOST_CHECK(EditorX11MixDrag, "editor.mixDrag") {
  X11EditorSession session(host, 100, 100);
  Picture before;
  if (!session.Shown(before)) return;
  ExpectDragGesture(host, session, kNoKeys, 31.0 * 4.0);
  if (session.HoldsPointer()) host.Fail("the editor window kept the pointer after the release");

  // Moves without a button held are no drag.
  session.Log().requests.clear();
  // The log was cleared first, so automations from the drag above do not count here.
  session.MoveTo(38, 20);
  session.MoveTo(38, 40);
  if (CountFor(Gestures(session.Log()), audioMasterAutomate, 0) != 0) host.Fail("a move without a press changed Mix");

  Picture after;
  if (!session.CaptureRedrawn(after)) return;
  // Counting the ring's changed pixels and taking off those in the knob leaves the margin alone.
  // If 500 pixels differ in the ring and the same 500 in the knob, the result is 0 and the check
  // fails.
  int ringPixels = Compare(after, before, kMixRing).count - Compare(after, before, kMixKnob).count;
  if (ringPixels <= 0) host.Fail("the Mix ring's margin did not change");
  ExpectChangedIn(host, "dragging Mix", before, after, {kMixRing});
  ReferencePanel reference(host);
  // The reference takes over whatever value the drag left, so the comparison is about the drawing
  // and not about how far the drag went.
  reference.Effect()->setParameter(reference.Effect(), 0, session.Effect()->getParameter(session.Effect(), 0));
  Picture composed;
  if (reference.Compose(composed)) ExpectSame(host, "the panel after the drag", after, composed);
}

// The cases share one session and build on each other, so their order matters. Mix goes 0.51, then
// two steps to 0.53, back to 0.52, up a tenth of a step with Shift to 0.521 and down the same with
// Control to 0.52.
TESTHOST_CHECK(EditorX11Wheel, "editor.wheel") {
  X11EditorSession session(host, 100, 100);
  Picture before;
  if (!session.Shown(before)) return;
  struct Case {
    int x, y;
    int notches;
    unsigned keys;
    int parameter;
    double value;  // of the parameter, after the notches
  };
  // One notch is one step, as a notch of 120 on Windows.
  const Case kCases[] = {
      {38, 63, 1, 0, 0, 0.51},
      {38, 63, 2, 0, 0, 0.53},
      {38, 63, -1, 0, 0, 0.52},
      {38, 63, 1, kShiftKey, 0, 0.521},
      {38, 63, -1, kControlKey, 0, 0.52},
      {163, 63, 1, 0, 2, 0.01},
  };
  for (const Case& c : kCases) {
    session.Log().requests.clear();
    session.Wheel(c.x, c.y, c.notches, c.keys);
    float got = session.Effect()->getParameter(session.Effect(), c.parameter);
    if (!Near(got, c.value)) {
      host.Fail("wheel %d keys 0x%X at %d,%d: parameter %d is %.7f, not %.7f", c.notches, c.keys, c.x, c.y, c.parameter,
                got, c.value);
    }
    int automated = CountFor(Gestures(session.Log()), audioMasterAutomate, c.parameter);
    // Each notch must automate once whatever its direction, so 2 notches give 2 automations and -1
    // gives 1.
    if (automated != std::abs(c.notches)) {
      host.Fail("wheel %d keys 0x%X: %d automations of parameter %d", c.notches, c.keys, automated, c.parameter);
    }
  }
  // The last case turned parameter 2, so Mix must still have the 0.52 that the fifth case left.
  if (!Near(session.Effect()->getParameter(session.Effect(), 0), 0.52)) host.Fail("the wheel on Freq moved Mix");
}

TESTHOST_CHECK(EditorX11ButtonsAndGrab, "editor.buttons") {
  X11EditorSession session(host, 100, 100);
  Picture shown;
  if (!session.Shown(shown)) return;

  ExpectDragReleasedOutside(host, session);

  // The middle button presses like any; its release reaches nothing. The
  // right button drags like the left.
  session.Log().requests.clear();
  session.Press(163, 63, 0, Button2);
  session.Release(163, 63, 0, Button2);
  std::vector<HostRequest> gestures = Gestures(session.Log());
  if (CountFor(gestures, audioMasterBeginEdit, 2) != 1 || CountFor(gestures, audioMasterEndEdit, 2) != 0) {
    host.Fail("a middle press and release did not give one begin edit and no end edit for Freq");
  }
  session.Log().requests.clear();
  session.Press(213, 63, 0, Button3);
  session.Drag(213, 53);
  // The release moves the pointer before it lets the button go, so it names the point where the
  // drag ended. A different point would be a second move and could automate again.
  session.Release(213, 53, 0, Button3);
  gestures = Gestures(session.Log());
  if (CountFor(gestures, audioMasterAutomate, 3) != 1 || CountFor(gestures, audioMasterEndEdit, 3) != 1) {
    host.Fail("a right-button drag did not move Feedback once and end the edit");
  }

  // Closing while a knob is held sends no release.
  session.Log().requests.clear();
  session.Press(38, 63);
  session.CloseEditor();
  // The server still has the button down from the press, and it would stay down for later checks.
  // Letting it up before the log is read also shows an end edit that comes after the close.
  session.Button(Button1, false);
  gestures = Gestures(session.Log());
  if (CountFor(gestures, audioMasterBeginEdit, 0) != 1 || CountFor(gestures, audioMasterEndEdit, 0) != 0) {
    host.Fail("closing while a knob is held sent an end edit or lost the begin");
  }
}

}  // namespace lumeta
