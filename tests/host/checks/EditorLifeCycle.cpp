/*
 * Checks that editor windows stay independent of each other and keep working after being closed
 * and reopened. Each check compares captured pictures first and then sends pointer input, reading
 * the instance's request log to see who reacted. Callers hand in windows whose parameters still
 * have their first values.
 */
#include "tests/host/checks/EditorLifeCycle.h"

#include "tests/host/checks/EditGestures.h"
#include "tests/host/checks/PanelReference.h"

namespace lumeta {

bool ExpectTwoInstances(HostContext& host, EditorWindow& first, EditorWindow& second,
                        const std::function<void()>& whileBothOpen, const std::function<void()>& afterFirstClosed) {
  Picture shownFirst, shownSecond;
  if (!first.Shown(shownFirst) || !second.Shown(shownSecond)) return false;
  // Either callback may be empty when a window system has nothing of its own to check.
  if (whileBothOpen) whileBothOpen();
  ExpectSame(host, "the second instance's panel", shownSecond, shownFirst);

  first.CloseEditor();
  if (afterFirstClosed) afterFirstClosed();
  AEffect* effect = second.Effect();
  effect->setParameter(effect, 2, 0.7f);
  Picture changed;
  if (second.CaptureRedrawn(changed))
    ExpectChangedIn(host, "Freq 0.7 on the second", shownSecond, changed, {kFreqKnob, kBarStrip});
  first.Log().requests.clear();
  ExpectDragGesture(host, second, kNoKeys, 31.0 * 4.0);
  if (!Gestures(first.Log()).empty()) host.Fail("the closed editor's instance saw requests");
  return true;
}

void ExpectReopenedWindowWorks(HostContext& host, EditorWindow& window, const char* what) {
  Picture shown, composed;
  // A fresh reference shows the first parameter values, so the window's instance must not have
  // been changed before.
  ReferencePanel reference(host);
  if (!window.CaptureRedrawn(shown) || !reference.Compose(composed)) return;
  ExpectSame(host, what, shown, composed);
  window.Log().requests.clear();
  window.Click(38, 63);
  if (CountFor(Gestures(window.Log()), audioMasterBeginEdit, 0) != 1) host.Fail("the reopened window took no press");
}

}  // namespace lumeta
