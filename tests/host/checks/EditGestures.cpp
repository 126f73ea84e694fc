/*
 * Drives the Mix knob with pointer input and checks which edit requests the instance sent to its
 * host. The drag checks empty the window's log, play a press, drags and a release, then filter the
 * log down to begin, automate and end requests. They finish by reading the parameter itself, so
 * the requests and the resulting value are both covered.
 */
#include "tests/host/checks/EditGestures.h"

namespace lumeta {

std::vector<HostRequest> Gestures(const InstanceLog& log) {
  std::vector<HostRequest> gestures;
  for (const HostRequest& r : log.requests) {
    if (r.opcode == audioMasterBeginEdit || r.opcode == audioMasterAutomate || r.opcode == audioMasterEndEdit) {
      gestures.push_back(r);
    }
  }
  return gestures;
}

int CountFor(const std::vector<HostRequest>& requests, VstInt32 opcode, VstInt32 index) {
  int n = 0;
  for (const HostRequest& r : requests) n += (r.opcode == opcode && r.index == index) ? 1 : 0;
  return n;
}

// Mix must stand at 0.5 on entry, because the expected values count from there. With 124 pixels
// per range, step 1 expects 0.5 + 1/124, about 0.5081, and step 10 about 0.5806.
void ExpectDragGesture(HostContext& host, EditorWindow& window, unsigned keys, double pixelsPerRange) {
  const int x = 38, y = 63, steps = 10;
  window.Log().requests.clear();
  window.Press(x, y, keys);
  if (!window.HoldsPointer()) host.Fail("the editor window did not take the pointer on a press");
  for (int i = 1; i <= steps; ++i) window.Drag(x, y - i, keys);
  window.Release(x, y - steps, keys);
  std::vector<HostRequest> gestures = Gestures(window.Log());
  // Ten steps make twelve requests with begin and end. Any other number returns here, since the
  // code below indexes the list by step.
  if (gestures.size() != static_cast<std::size_t>(steps) + 2) {
    host.Fail("keys 0x%X: %u gesture requests instead of %d", keys, static_cast<unsigned>(gestures.size()), steps + 2);
    return;
  }
  if (gestures.front().opcode != audioMasterBeginEdit || gestures.front().index != 0) {
    host.Fail("keys 0x%X: the gesture did not start with audioMasterBeginEdit for Mix", keys);
  }
  if (gestures.back().opcode != audioMasterEndEdit || gestures.back().index != 0) {
    host.Fail("keys 0x%X: the gesture did not end with audioMasterEndEdit for Mix", keys);
  }
  for (int i = 1; i <= steps; ++i) {
    const HostRequest& r = gestures[static_cast<std::size_t>(i)];
    double want = 0.5 + i / pixelsPerRange;
    if (r.opcode != audioMasterAutomate || r.index != 0 || !Near(r.opt, want)) {
      host.Fail("keys 0x%X, step %d: request %d index %d value %.7f instead of automating Mix to %.7f", keys, i,
                static_cast<int>(r.opcode), static_cast<int>(r.index), r.opt, want);
    }
  }
  double want = 0.5 + steps / pixelsPerRange;
  float got = window.Effect()->getParameter(window.Effect(), 0);
  if (!Near(got, want)) host.Fail("keys 0x%X: Mix is %.7f after the drag, not %.7f", keys, got, want);
}

// Ends 83 pixels above the press. At the 124 pixels per range of a plain drag that is 0.67 of the
// range, so from 0.5 Mix must stop at 1.0. How many automations arrive is left open.
void ExpectDragReleasedOutside(HostContext& host, EditorWindow& window) {
  window.Log().requests.clear();
  window.Press(38, 63);
  window.Drag(38, 53);
  window.Drag(38, -20);
  window.Release(38, -20);
  std::vector<HostRequest> gestures = Gestures(window.Log());
  if (CountFor(gestures, audioMasterBeginEdit, 0) != 1 || CountFor(gestures, audioMasterEndEdit, 0) != 1) {
    host.Fail("a drag released outside the window did not begin and end one edit");
  }
  if (!Near(window.Effect()->getParameter(window.Effect(), 0), 1.0)) {
    host.Fail("the drag outside the window did not reach the top of Mix");
  }
}

}  // namespace lumeta
