// The editor's window opened and closed again and again, two instances,
// and a host's window or display connection lost under the editor.

#include <X11/Xlib.h>
#include <dirent.h>

#include <cstdint>

#include "tests/host/Host.h"
#include "tests/host/checks/EditGestures.h"
#include "tests/host/checks/EditorLifeCycle.h"
#include "tests/host/checks/X11EditorSession.h"

namespace lumeta {

namespace {

int OpenFileCount() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return -1;
  while (readdir(dir)) ++count;
  closedir(dir);
  return count;
}

}  // namespace

TESTHOST_CHECK(EditorX11OpensAndClosesRepeatedly, "editor.openClose") {
  X11EditorSession session(host, 100, 100);
  if (!session.Ready()) return;
  session.Settle(1);
  // Every opening makes a display connection; closing must give it back,
  // with every window and picture on it.
  int files = OpenFileCount();
  for (int round = 0; round < 50 && !host.Failed(); ++round) {
    session.CloseEditor();
    XSync(session.HostDisplay(), False);
    if (!session.FrameChildren().empty()) host.Fail("round %d: a window is left after effEditClose", round);
    if (OpenFileCount() != files - 1) host.Fail("round %d: closing kept the display connection", round);
    if (!session.OpenEditor()) return;
    session.Idle();
  }
  if (OpenFileCount() != files) host.Fail("50 openings left %d files open", OpenFileCount() - files);

  // Opening while open replaces the window.
  if (!session.OpenEditor()) return;
  if (session.FrameChildren().size() != 1) host.Fail("reopening did not leave exactly the new window");
  ExpectReopenedWindowWorks(host, session, "the panel after 50 openings");
}

TESTHOST_CHECK(EditorX11TwoInstances, "editor.twoInstances") {
  X11EditorSession first(host, 100, 100);
  X11EditorSession second(host, 100, 300);
  ExpectTwoInstances(host, first, second, {}, {});
}

TESTHOST_CHECK(EditorX11SurvivesItsParent, "editor.parentDestroyed") {
  X11EditorSession session(host, 100, 100);
  Picture shown;
  if (!session.Shown(shown)) return;
  int errors = HostErrorCount();
  // The host destroys its window first, changes a value, idles and only
  // then closes the editor.
  session.DestroyFrame();
  session.Effect()->setParameter(session.Effect(), 2, 0.7f);
  session.Settle();
  session.CloseEditor();
  if (HostErrorCount() != errors) host.Fail("the plug-in's X errors reached the host's handler");
  if (!Near(session.Effect()->getParameter(session.Effect(), 2), 0.7)) host.Fail("the instance lost Freq");
}

TESTHOST_CHECK(EditorX11SurvivesALostConnection, "editor.connectionLost") {
  X11EditorSession session(host, 100, 100);
  Picture shown;
  if (!session.Shown(shown)) return;
  // The server drops the client that made the editor's window: the
  // plug-in's own connection breaks under it.
  XKillClient(session.HostDisplay(), session.Child());
  XSync(session.HostDisplay(), False);
  SleepMs(20);
  session.Settle();
  session.Effect()->setParameter(session.Effect(), 2, 0.7f);
  session.Settle();
  session.CloseEditor();
  if (!session.OpenEditor()) return;
  Picture again;
  if (session.CaptureRedrawn(again) && Compare(again, shown).count == 0) {
    host.Fail("the editor reopened after a lost connection shows the old Freq");
  }
}

TESTHOST_CHECK(EditorX11RefusesAMissingParent, "editor.missingParent") {
  X11EditorSession session(host, 100, 100);
  if (!session.Ready()) return;
  // A Window id the server does not know: no editor, no error for the host.
  session.DestroyFrame();
  void* gone = reinterpret_cast<void*>(static_cast<std::uintptr_t>(session.Frame()));
  int errors = HostErrorCount();
  if (host.Dispatch(session.Effect(), effEditOpen, 0, 0, gone) != 0)
    host.Fail("effEditOpen in a missing window answered 1");
  if (!HostHandlerInstalled()) host.Fail("a refused effEditOpen left an X error handler of its own installed");
  if (HostErrorCount() != errors) host.Fail("the refused opening's X errors reached the host's handler");
  session.Idle();
  session.CloseEditor();
}

}  // namespace lumeta
