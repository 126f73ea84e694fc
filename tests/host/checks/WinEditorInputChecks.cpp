// Pointer input as Windows delivers it: the capture, the wheel's screen
// position and buttons other than the left.

#include <windows.h>

#include <vector>

#include "tests/host/Host.h"
#include "tests/host/checks/EditGestures.h"
#include "tests/host/checks/PanelReference.h"
#include "tests/host/checks/WinEditorSession.h"

namespace lumeta {

TESTHOST_CHECK(EditorMixDrag, "editor.mixDrag") {
  WinEditorSession session(host, 100, 100);
  Picture before;
  if (!session.Shown(before)) return;
  ExpectDragGesture(host, session, kNoKeys, 31.0 * 4.0);
  if (GetCapture() == session.Child()) host.Fail("the editor window kept the capture after the release");

  // Without the capture a move with the button held is no drag: neither
  // after the release nor when another window took the capture mid-drag.
  session.Log().requests.clear();
  session.Drag(38, 20);
  session.Press(38, 63);
  ReleaseCapture();
  session.Drag(38, 40);
  session.Release(38, 40);
  std::vector<HostRequest> gestures = Gestures(session.Log());
  if (CountFor(gestures, audioMasterAutomate, 0) != 0) host.Fail("a move without the capture changed Mix");
  if (!Near(session.Effect()->getParameter(session.Effect(), 0), 0.5 + 10 / 124.0))
    host.Fail("Mix moved without the capture");

  Picture after;
  if (!session.WaitTicks(1) || !session.Capture(after)) return;
  // The ring lies around the knob: its margin must show the new value.
  int ringPixels = Compare(after, before, kMixRing).count - Compare(after, before, kMixKnob).count;
  if (ringPixels <= 0) host.Fail("the Mix ring's margin did not change at the next tick");
  ExpectChangedIn(host, "dragging Mix", before, after, {kMixRing});
}

TESTHOST_CHECK(EditorWheel, "editor.wheel") {
  WinEditorSession session(host, 100, 100);
  Picture before;
  if (!session.Shown(before)) return;
  struct Case {
    int x, y;
    int delta;
    unsigned keys;
    int parameter;
    double value;  // of the parameter, after the message
  };
  // The Freq knob's case shows the screen position is turned into the
  // window's own: the frame is far from the screen's corner.
  const Case kCases[] = {
      {38, 63, 120, 0, 0, 0.51},  {38, 63, 240, 0, 0, 0.53},          {38, 63, -120, 0, 0, 0.52},
      {38, 63, 60, 0, 0, 0.52},   {38, 63, 120, kShiftKey, 0, 0.521}, {38, 63, -120, kControlKey, 0, 0.52},
      {163, 63, 120, 0, 2, 0.01},
  };
  for (const Case& c : kCases) {
    session.Log().requests.clear();
    session.Wheel(c.x, c.y, c.delta, c.keys);
    std::vector<HostRequest> gestures = Gestures(session.Log());
    float got = session.Effect()->getParameter(session.Effect(), c.parameter);
    if (!Near(got, c.value)) {
      host.Fail("wheel %d keys 0x%X at %d,%d: parameter %d is %.7f, not %.7f", c.delta, c.keys, c.x, c.y, c.parameter,
                got, c.value);
    }
    if (gestures.size() != 1 || gestures[0].opcode != audioMasterAutomate || gestures[0].index != c.parameter ||
        !Near(gestures[0].opt, c.value)) {
      host.Fail("wheel %d keys 0x%X: not one automation of parameter %d to %.3f", c.delta, c.keys, c.parameter,
                c.value);
    }
  }
  if (!Near(session.Effect()->getParameter(session.Effect(), 0), 0.52)) host.Fail("the wheel on Freq moved Mix");
}

TESTHOST_CHECK(EditorButtonsAndCapture, "editor.buttons") {
  WinEditorSession session(host, 100, 100);
  Picture shown;
  if (!session.Shown(shown)) return;

  ExpectDragReleasedOutside(host, session);

  // A middle press is routed like any press; its release reaches nothing.
  session.Log().requests.clear();
  session.Send(WM_MBUTTONDOWN, MK_MBUTTON, 163, 63);
  session.Send(WM_MBUTTONUP, 0, 163, 63);
  ReleaseCapture();
  std::vector<HostRequest> gestures = Gestures(session.Log());
  if (CountFor(gestures, audioMasterBeginEdit, 2) != 1 || CountFor(gestures, audioMasterEndEdit, 2) != 0) {
    host.Fail("a middle press and release did not give one begin edit and no end edit for Freq");
  }

  // Closing the editor while a knob is held destroys the window and sends
  // no release.
  session.Log().requests.clear();
  session.Press(38, 63);
  HWND child = session.Child();
  session.CloseEditor();
  PumpPending();
  if (IsWindow(child)) host.Fail("the editor window survived effEditClose");
  gestures = Gestures(session.Log());
  if (CountFor(gestures, audioMasterBeginEdit, 0) != 1 || CountFor(gestures, audioMasterEndEdit, 0) != 0) {
    host.Fail("closing while a knob is held sent an end edit or lost the begin");
  }
}

}  // namespace lumeta
