// Pointer input on the panel that every window system delivers alike.

#include "tests/host/Host.h"
#include "tests/host/checks/EditGestures.h"
#include "tests/host/checks/EditorWindow.h"

namespace lumeta {

TESTHOST_CHECK(EditorFineDrag, "editor.fineDrag") {
  std::unique_ptr<EditorWindow> window = OpenEditorWindow(host, 100, 100);
  Picture before;
  if (!window->Shown(before)) return;
  const unsigned kFineKeys[] = {kShiftKey, kControlKey};
  for (unsigned keys : kFineKeys) {
    // The drag for the previous key left Mix higher, and ExpectDragGesture counts from 0.5.
    window->Effect()->setParameter(window->Effect(), 0, 0.5f);
    // 1240 pixels for the full range, ten times as many as a plain drag needs, so the ten steps
    // move Mix only from 0.5 to about 0.5081.
    ExpectDragGesture(host, *window, keys, 31.0 * 4.0 * 10.0);
  }
}

TESTHOST_CHECK(EditorDoubleClickRestores, "editor.doubleClick") {
  std::unique_ptr<EditorWindow> window = OpenEditorWindow(host, 100, 100);
  Picture before;
  if (!window->Shown(before)) return;
  AEffect* effect = window->Effect();
  window->Press(38, 63);
  for (int i = 1; i <= 20; ++i) window->Drag(38, 63 - i);
  window->Release(38, 43);
  // Makes sure there is something to restore: without a moved knob and a changed panel, the
  // double-click could do nothing and still pass.
  if (Near(effect->getParameter(effect, 0), 0.5)) host.Fail("the drag did not move Mix");
  Picture moved;
  if (!window->CaptureRedrawn(moved)) return;
  if (Compare(moved, before).count == 0) host.Fail("the panel did not change with Mix");

  // Drops the drag's own requests, so the automation counted below can only come from the
  // double-click.
  window->Log().requests.clear();
  window->DoubleClick(38, 63);
  float got = effect->getParameter(effect, 0);
  if (!Near(got, 0.5)) host.Fail("Mix is %.7f after a double-click, not its first value 0.5", got);
  // The two presses only grab the knob; the double-click alone sets the
  // value.
  std::vector<HostRequest> gestures = Gestures(window->Log());
  int automated = CountFor(gestures, audioMasterAutomate, 0);
  bool toFirst = false;
  // Looks for the right value separately from the count, so a single automation to some other
  // value fails too.
  for (const HostRequest& r : gestures) toFirst = toFirst || (r.opcode == audioMasterAutomate && Near(r.opt, 0.5));
  if (automated != 1 || !toFirst) host.Fail("the double-click automated Mix %d times, not once to 0.5", automated);
  Picture restored;
  if (window->CaptureRedrawn(restored)) ExpectSame(host, "the panel after the double-click", restored, before);

  // Two presses far apart, or with a pause between them, are two presses.
  window->Log().requests.clear();
  window->Click(38, 63);
  // This point lies on the Freq knob, parameter 2. Its press has to begin an edit of its own
  // although it follows directly on the one on Mix.
  window->Click(163, 63);
  if (CountFor(Gestures(window->Log()), audioMasterBeginEdit, 2) != 1) host.Fail("a second press elsewhere was lost");
}

}  // namespace lumeta
