// The editor's window opened and closed again and again, and two
// instances' windows sharing the module's window class.

#include <windows.h>

#include "tests/host/Host.h"
#include "tests/host/checks/EditorLifeCycle.h"
#include "tests/host/checks/WinEditorSession.h"

namespace lumeta {

// The session's constructor opens the first window, so each round closes one and opens the next,
// and the loop ends with a window open. The first round that fails is the last.
TESTHOST_CHECK(EditorOpensAndClosesRepeatedly, "editor.openClose") {
  WinEditorSession session(host, 100, 100);
  if (!session.Ready()) return;
  HINSTANCE module = session.EditorModule();
  for (int round = 0; round < 50 && !host.Failed(); ++round) {
    // CloseEditor clears the session's child handle, so it is kept here for the IsWindow test.
    HWND old = session.Child();
    session.CloseEditor();
    if (IsWindow(old)) host.Fail("round %d: the editor window outlived effEditClose", round);
    if (FindWindowExA(session.Frame(), nullptr, kEditorClass, nullptr)) host.Fail("round %d: a window is left", round);
    if (ClassRegistered(module)) host.Fail("round %d: the class outlived its last window", round);
    PumpPending();
    if (!session.OpenEditor()) return;
    if (!ClassRegistered(module)) host.Fail("round %d: the open window has no class", round);
    RECT r;
    GetClientRect(session.Child(), &r);
    if (r.right != kPanelWidth || r.bottom != kPanelHeight)
      host.Fail("round %d: the window is %ldx%ld", round, r.right, r.bottom);
    PumpPending();
  }

  // Opening while open replaces the window in place.
  HWND old = session.Child();
  // OpenEditor is called here without CloseEditor, so effEditOpen itself has to get rid of the old
  // window.
  if (!session.OpenEditor()) return;
  if (IsWindow(old)) host.Fail("reopening left the old window");
  HWND first = FindWindowExA(session.Frame(), nullptr, kEditorClass, nullptr);
  // The second search starts behind the first match, so a null result proves there is just one
  // such window.
  if (first != session.Child() || FindWindowExA(session.Frame(), first, kEditorClass, nullptr)) {
    host.Fail("reopening did not leave exactly the new window");
  }
  POINT origin = {0, 0};
  // Maps the child's client origin into the frame's client area; 0,0 means the panel sits flush in
  // the corner.
  MapWindowPoints(session.Child(), session.Frame(), &origin, 1);
  if (origin.x != 0 || origin.y != 0) host.Fail("the reopened window is at %ld,%ld", origin.x, origin.y);

  ExpectReopenedWindowWorks(host, session, "the panel after 50 openings");
}

// The class belongs to the module and not to one editor: it must survive the closing of one window
// and go with the last.
TESTHOST_CHECK(EditorTwoInstances, "editor.twoInstances") {
  WinEditorSession first(host, 100, 100);
  WinEditorSession second(host, 100, 300);
  HINSTANCE module = first.EditorModule();
  auto bothShareTheClass = [&] {
    // Window classes are registered per module, so sharing one needs the same module handle behind
    // both windows.
    if (second.EditorModule() != module) host.Fail("the two windows' classes belong to different modules");
    WNDCLASSA a, b;
    if (!GetClassInfoA(module, kEditorClass, &a) || !GetClassInfoA(module, kEditorClass, &b) ||
        a.lpfnWndProc != b.lpfnWndProc) {
      host.Fail("the shared class is not found while both windows are open");
    }
  };
  auto theOtherKeepsIt = [&] {
    if (!ClassRegistered(module)) host.Fail("closing one editor unregistered the class the other uses");
  };
  if (!ExpectTwoInstances(host, first, second, bothShareTheClass, theOtherKeepsIt)) return;

  // The first editor is expected to be closed by now, which leaves this window as the last user of
  // the class.
  second.CloseEditor();
  if (ClassRegistered(module)) host.Fail("the class outlived both windows");
}

}  // namespace lumeta
