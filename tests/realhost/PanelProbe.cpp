// lumeta-panelprobe: checks the panel that a real host shows, from
// outside the host. Given the editor's X11 window, it reads its pixels and
// compares them with the panel composed in-process at the default values,
// drags the Mix knob up through the X server (XTEST), and expects the
// window to show the panel at the value the drag gives.
//
//   lumeta-panelprobe <window-id> [screenshot.png]
//
// Prints one line per failure and a summary; exits 0 when all held.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/host/Host.h"
#include "tests/host/checks/PanelPng.h"
#include "tests/host/checks/PanelReference.h"
#include "tests/host/checks/X11Capture.h"

namespace lumeta {

namespace {

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Waits up to timeoutMs for the window to show want; the host redraws at
// its own pace.
bool WaitFor(Display* display, Window window, const Picture& want, Picture& shown, int timeoutMs) {
  for (int waited = 0;; waited += 100) {
    if (CaptureX11Window(display, window, shown) && Compare(shown, want).count == 0) return true;
    if (waited >= timeoutMs) return false;
    SleepMs(100);
  }
}

void Probe(HostContext& host, Display* display, Window window, const char* screenshot) {
  // A host may create the editor's window before it maps its dialog, so
  // the window gets a few seconds to show.
  XWindowAttributes attributes;
  for (int waited = 0;; waited += 100) {
    if (!XGetWindowAttributes(display, window, &attributes)) {
      host.Fail("window 0x%lx does not exist", window);
      return;
    }
    if (attributes.map_state == IsViewable || waited >= 10000) break;
    SleepMs(100);
  }
  if (attributes.width != kPanelWidth || attributes.height != kPanelHeight || attributes.map_state != IsViewable) {
    host.Fail("window 0x%lx is %dx%d and %s", window, attributes.width, attributes.height,
              attributes.map_state == IsViewable ? "shown" : "not shown");
    return;
  }
  // A host may still move its dialog into place after showing it; the
  // drag needs where the window finally is.
  int left = -1, top = -1;
  for (int tries = 0; tries < 20; ++tries) {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    if (x == left && y == top) break;
    left = x;
    top = y;
    SleepMs(300);
  }

  ReferencePanel reference(host);
  Picture composed, shown;
  if (!reference.Compose(composed)) return;
  if (!WaitFor(display, window, composed, shown, 3000)) {
    ExpectSame(host, "the panel in the host's window against the panel composed in-process", shown, composed);
    return;
  }
  if (screenshot) SaveScreenshot(host, screenshot, shown);

  // Twenty pixels up on the Mix knob, one at a time.
  const int x = 38, y = 63, steps = 20;
  XTestFakeMotionEvent(display, DefaultScreen(display), left + x, top + y, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XSync(display, False);
  SleepMs(50);
  for (int i = 1; i <= steps; ++i) {
    XTestFakeMotionEvent(display, DefaultScreen(display), left + x, top + y - i, CurrentTime);
    XSync(display, False);
    SleepMs(20);
  }
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);

  AEffect* effect = reference.Effect();
  effect->setParameter(effect, 0, static_cast<float>(0.5 + steps / 124.0));
  Picture dragged, after;
  if (!reference.Compose(dragged)) return;
  if (!WaitFor(display, window, dragged, after, 3000)) {
    ExpectSame(host, "the panel after a drag of the Mix knob in the host", after, dragged);
  }
}

}  // namespace

}  // namespace lumeta

using namespace lumeta;

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: lumeta-panelprobe <window-id> [screenshot.png]\n");
    return 2;
  }
  Window window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "lumeta-panelprobe: no X display\n");
    return 2;
  }
  PluginLibrary none;
  HostContext host(none);
  Probe(host, display, window, argc == 3 ? argv[2] : nullptr);
  XCloseDisplay(display);
  if (host.Failed()) {
    std::printf("lumeta-panelprobe: FAIL %s (%d failures)\n", host.FirstFailure().c_str(), host.Failures());
    return 1;
  }
  std::printf("lumeta-panelprobe: the panel is shown and follows a drag of the Mix knob\n");
  return 0;
}
