// The editor's window in the host's frame, with and without the host's
// display connection.

#include <X11/Xatom.h>

#include <cstdlib>
#include <string>

#include "tests/host/Host.h"
#include "tests/host/checks/EditGestures.h"
#include "tests/host/checks/PanelPng.h"
#include "tests/host/checks/PanelReference.h"
#include "tests/host/checks/X11EditorSession.h"

namespace lumeta {

namespace {

// An unset variable and an empty one both fall back to the current directory; a value of
// /tmp/shots gives /tmp/shots/panel-x11.png.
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
  // X gives the position relative to the parent, so 0,0 without a border means the editor starts
  // exactly at the frame's corner.
  if (attributes.width != kPanelWidth || attributes.height != kPanelHeight || attributes.x != 0 || attributes.y != 0 ||
      attributes.border_width != 0) {
    host.Fail("the editor window is %dx%d at %d,%d", attributes.width, attributes.height, attributes.x, attributes.y);
  }
  // IsViewable also requires every ancestor to be mapped, so a hidden frame fails here too.
  if (attributes.map_state != IsViewable) host.Fail("the editor window is not shown");

  // The panel is there before the first idle call, for hosts that never
  // send one, and stays the same through idle calls.
  ReferencePanel reference(host);
  Picture composed, shown;
  if (!reference.Compose(composed) || !session.Capture(shown)) return;
  // Two blank pictures would compare equal, so the reference must first prove that it has real
  // content.
  if (DistinctColours(composed) < 16) host.Fail("the composed panel has hardly any colours: no pictures?");
  ExpectSame(host, "the window before any idle call against the panel composed in-process", shown, composed);
  if (!session.CaptureRedrawn(shown)) return;
  ExpectSame(host, "the window after idle calls", shown, composed);
  // Both display variants use the same path, so only one of them writes the picture.
  if (hint == DisplayHint::Given) SaveScreenshot(host, ScreenshotPath(), shown);
}

}  // namespace

TESTHOST_CHECK(EditorX11ShowsThePanel, "editor.window") { CheckWindowShowsThePanel(host, DisplayHint::Given); }

TESTHOST_CHECK(EditorX11ShowsThePanelWithoutHostDisplay, "editor.windowWithoutDisplay") {
  CheckWindowShowsThePanel(host, DisplayHint::Zero);
}

// The server's Xft.dpi, as a desktop sets it for a high-density screen:
// the editor opens at 2x where the host takes the size, and stays at 1x
// where it refuses.
TESTHOST_CHECK(EditorX11FollowsTheServersXftDpi, "editor.xftDpi") {
  // This connection is the check's own, used just to set and remove the property on the root
  // window, where every client can read it.
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    host.Fail("no X display");
    return;
  }
  Atom resources = XInternAtom(display, "RESOURCE_MANAGER", False);
  // Against the usual 96 dpi, 192 gives a scale of 192 / 96 = 2. The length passed below leaves
  // out the terminating null.
  const char kResources[] = "Xft.antialias:\t1\nXft.dpi:\t192\n";
  XChangeProperty(display, DefaultRootWindow(display), resources, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(kResources), static_cast<int>(sizeof kResources - 1));
  // The server does not order requests across connections, so the property must have been
  // processed before the session opens an editor.
  XSync(display, False);
  {
    // The inner scope destroys the session before the property is deleted.
    X11EditorSession session(host, 100, 100);
    int width = 0, height = 0;
    if (session.Ready()) {
      if (session.Log().Count(audioMasterSizeWindow) != 1) host.Fail("the editor did not ask for the 2x size");
      if (!session.ChildSize(width, height) || width != kPanelWidth || height != kPanelHeight) {
        host.Fail("a host that refused the 2x size got a %dx%d window", width, height);
      }
      // The answer changes only after the refused opening was checked; the frame is then resized
      // while the editor is closed, so the second opening meets a frame already at 2x.
      session.Log().acceptsSizeWindow = true;
      session.CloseEditor();
      session.ResizeFrame(848, 208);
      if (session.OpenEditor()) {
        ReferencePanel reference(host);
        Picture want, shown;
        int w = 0, h = 0;
        if (!session.ChildSize(width, height) || width != 848 || height != 208) {
          host.Fail("at Xft.dpi 192 the editor window is %dx%d", width, height);
        } else if (reference.ComposeAt(2.0, want, w, h) && session.CaptureSizeRedrawn(shown, w, h) && shown != want) {
          host.Fail("at Xft.dpi 192 the window differs from the panel composed in-process at 2x");
        }
      }
    }
  }
  // A root window property outlives the client that set it, so later checks would otherwise open
  // their editors at 192 dpi.
  XDeleteProperty(display, DefaultRootWindow(display), resources);
  XCloseDisplay(display);
}

}  // namespace lumeta
