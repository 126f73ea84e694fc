// The editor's window in the host's frame, with and without the host's
// display connection.

#include <cstdlib>
#include <string>

#include "tests/host/Host.h"
#include "tests/host/checks/EditGestures.h"
#include "tests/host/checks/PanelPng.h"
#include "tests/host/checks/PanelReference.h"
#include "tests/host/checks/X11EditorSession.h"

namespace lumeta {

namespace {

std::string ScreenshotPath() {
  const char* folder = std::getenv("LUMETA_SCREENSHOT_DIR");
  return std::string(folder && folder[0] ? folder : ".") + "/panel-x11.png";
}

void CheckWindowShowsThePanel(HostContext& host, DisplayHint hint) {
  X11EditorSession session(host, 100, 100, hint);
  if (!session.Ready()) return;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(session.HostDisplay(), session.Child(), &attributes)) {
    host.Fail("the editor window cannot be queried");
    return;
  }
  if (attributes.width != kPanelWidth || attributes.height != kPanelHeight || attributes.x != 0 || attributes.y != 0 ||
      attributes.border_width != 0) {
    host.Fail("the editor window is %dx%d at %d,%d", attributes.width, attributes.height, attributes.x, attributes.y);
  }
  if (attributes.map_state != IsViewable) host.Fail("the editor window is not shown");

  // The panel is there before the first idle call, for hosts that never
  // send one, and stays the same through idle calls.
  ReferencePanel reference(host);
  Picture composed, shown;
  if (!reference.Compose(composed) || !session.Capture(shown)) return;
  if (DistinctColours(composed) < 16) host.Fail("the composed panel has hardly any colours: no pictures?");
  ExpectSame(host, "the window before any idle call against the panel composed in-process", shown, composed);
  if (!session.CaptureRedrawn(shown)) return;
  ExpectSame(host, "the window after idle calls", shown, composed);
  if (hint == DisplayHint::Given) SaveScreenshot(host, ScreenshotPath(), shown);
}

}  // namespace

TESTHOST_CHECK(EditorX11ShowsThePanel, "editor.window") { CheckWindowShowsThePanel(host, DisplayHint::Given); }

TESTHOST_CHECK(EditorX11ShowsThePanelWithoutHostDisplay, "editor.windowWithoutDisplay") {
  CheckWindowShowsThePanel(host, DisplayHint::Zero);
}

}  // namespace lumeta
