// The editor's window in the host's frame, and what its timer paints.

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/host/Host.h"
#include "tests/host/checks/EditGestures.h"
#include "tests/host/checks/PanelPng.h"
#include "tests/host/checks/PanelReference.h"
#include "tests/host/checks/WinEditorSession.h"

namespace lumeta {

namespace {

// Where the screenshot goes: the build folder's screenshots/ when CTest
// runs the check, else screenshots/ next to the host program, so that a
// run by hand never writes into the source tree.
std::string ScreenshotPath() {
  const char* folder = std::getenv("LUMETA_SCREENSHOT_DIR");
  std::string path;
  if (folder && folder[0]) {
    path = folder;
  } else {
    char program[MAX_PATH] = {};
    DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
    path.assign(program, length < MAX_PATH ? length : 0);
    std::size_t cut = path.find_last_of("\\/");
    path = (cut == std::string::npos ? std::string(".") : path.substr(0, cut)) + "/screenshots";
  }
  CreateDirectoryA(path.c_str(), nullptr);
  return path + "/panel.png";
}

}  // namespace

TESTHOST_CHECK(EditorWindowShowsThePanel, "editor.window") {
  WinEditorSession session(host, 100, 100);
  if (!session.Ready()) return;
  HWND child = session.Child();
  char name[64] = {};
  GetClassNameA(child, name, sizeof name);
  if (std::strcmp(name, kEditorClass) != 0) host.Fail("the editor window's class is '%s'", name);
  if (GetParent(child) != session.Frame()) host.Fail("the editor window is not a child of the host's window");
  LONG style = GetWindowLongA(child, GWL_STYLE);
  if (!(style & WS_CHILD) || !(style & WS_VISIBLE)) host.Fail("the editor window's style is 0x%lX", style);
  RECT client = {0, 0, 0, 0};
  GetClientRect(child, &client);
  RECT outer = {0, 0, 0, 0};
  GetWindowRect(child, &outer);
  if (client.right != kPanelWidth || client.bottom != kPanelHeight || outer.right - outer.left != kPanelWidth ||
      outer.bottom - outer.top != kPanelHeight) {
    host.Fail("the editor window is %ldx%ld (client %ldx%ld)", outer.right - outer.left, outer.bottom - outer.top,
              client.right, client.bottom);
  }
  POINT origin = {0, 0};
  MapWindowPoints(child, session.Frame(), &origin, 1);
  if (origin.x != 0 || origin.y != 0)
    host.Fail("the editor window is at %ld,%ld in the host's window", origin.x, origin.y);

  // Until the first tick the window gets no paint but the tick's own (the
  // system may ask for one as soon as the window shows), so the first pass
  // is the tick's and covers exactly what the editor found dirty.
  Probe& probe = session.Watch();
  probe.isolateTicks = true;
  bool ticked = session.WaitTicks(1);
  probe.isolateTicks = false;
  if (!ticked) return;
  if (probe.tickPaints.size() != 1) {
    host.Fail("the first tick painted %u times", static_cast<unsigned>(probe.tickPaints.size()));
  } else {
    const RECT& r = probe.tickPaints[0];
    if (r.left != 0 || r.top != 0 || r.right != kPanelWidth || r.bottom != kPanelHeight) {
      host.Fail("the first tick painted %ld,%ld-%ld,%ld instead of the whole panel", r.left, r.top, r.right, r.bottom);
    }
  }

  Picture shown;
  if (!session.Capture(shown)) return;
  ReferencePanel reference(host);
  Picture composed;
  if (!reference.Compose(composed)) return;
  if (DistinctColours(composed) < 16) host.Fail("the composed panel has hardly any colours: no pictures?");
  ExpectSame(host, "the window after the first tick against the panel composed in-process", shown, composed);

  SaveScreenshot(host, ScreenshotPath(), shown);

  // The second tick repaints what got a value from the plug-in since the
  // first pass; after that an idle editor paints nothing.
  if (!session.WaitTicks(2)) return;
  std::size_t painted = probe.tickPaints.size();
  if (!session.WaitTicks(3)) return;
  if (probe.tickPaints.size() != painted) {
    host.Fail("the idle editor painted %u times in three ticks",
              static_cast<unsigned>(probe.tickPaints.size() - painted));
  }
  Picture later;
  if (session.Capture(later)) ExpectSame(host, "the idle window", later, composed);
}

}  // namespace lumeta
