// lumeta-panelprobe: checks the panel that a real host shows, from
// outside the host. Given the editor's X11 window, it reads its pixels and
// compares them with the panel composed in-process at the default values
// and at the scale given (1 by default, or 2), drags the Mix knob up through the
// X server (XTEST), and expects the window to show the panel at the value
// the drag gives.
//
//   lumeta-panelprobe [--scale 1|2] <window-id> [screenshot.png]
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
bool WaitFor(Display* display, Window window, int width, int height, const Picture& want, Picture& shown,
             int timeoutMs) {
  for (int waited = 0;; waited += 100) {
    if (CaptureX11Area(display, window, width, height, shown) && shown == want) return true;
    if (waited >= timeoutMs) return false;
    SleepMs(100);
  }
}

void Probe(HostContext& host, Display* display, Window window, double factor, const char* screenshot) {
  ReferencePanel reference(host);
  Picture composed, shown;
  int width = 0, height = 0;
  if (!reference.ComposeAt(factor, composed, width, height)) return;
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
  if (attributes.width != width || attributes.height != height || attributes.map_state != IsViewable) {
    host.Fail("window 0x%lx is %dx%d, not %dx%d, and %s", window, attributes.width, attributes.height, width, height,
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

  if (!WaitFor(display, window, width, height, composed, shown, 3000)) {
    ExpectSameSized(host, "the panel in the host's window against the panel composed in-process", shown, composed,
                    width, height);
    return;
  }
  if (screenshot && !SavePngSized(screenshot, shown, width, height)) host.Fail("%s was not written", screenshot);

  // Twenty 1x pixels up on the Mix knob, one at a time: the same hand
  // movement, and so the same value, at every scale.
  const int pixel = width / kPanelWidth;
  const int x = 38 * width / kPanelWidth, y = 63 * height / kPanelHeight, steps = 20;
  XTestFakeMotionEvent(display, DefaultScreen(display), left + x, top + y, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XSync(display, False);
  SleepMs(50);
  for (int i = 1; i <= steps; ++i) {
    XTestFakeMotionEvent(display, DefaultScreen(display), left + x, top + y - i * pixel, CurrentTime);
    XSync(display, False);
    SleepMs(20);
  }
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);

  AEffect* effect = reference.Effect();
  effect->setParameter(effect, 0, static_cast<float>(0.5 + steps / 124.0));
  Picture dragged, after;
  if (!reference.ComposeAt(factor, dragged, width, height)) return;
  if (!WaitFor(display, window, width, height, dragged, after, 3000)) {
    ExpectSameSized(host, "the panel after a drag of the Mix knob in the host", after, dragged, width, height);
  }
}

}  // namespace

}  // namespace lumeta

using namespace lumeta;

int main(int argc, char** argv) {
  double factor = 1.0;
  if (argc >= 3 && std::string(argv[1]) == "--scale") {
    factor = std::strtod(argv[2], nullptr);
    argc -= 2;
    argv += 2;
  }
  if (argc < 2 || argc > 3 || !(factor == 1.0 || factor == 2.0)) {
    std::fprintf(stderr, "usage: lumeta-panelprobe [--scale 1|2] <window-id> [screenshot.png]\n");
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
  Probe(host, display, window, factor, argc == 3 ? argv[2] : nullptr);
  XCloseDisplay(display);
  if (host.Failed()) {
    std::printf("lumeta-panelprobe: FAIL %s (%d failures)\n", host.FirstFailure().c_str(), host.Failures());
    return 1;
  }
  std::printf("lumeta-panelprobe: the panel is shown and follows a drag of the Mix knob\n");
  return 0;
}
