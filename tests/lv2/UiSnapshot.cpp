// lumeta-lv2-ui-snapshot: finds the Lumeta panel that an LV2 host shows
// on the X display, reads its pixels back and compares them with the
// panel composed in-process by the same code. Optionally drags the Mix
// knob with XTest first and checks that the panel follows. With --scale 2
// it looks for the 2x panel and compares it with the panel composed at 2x.
//
//   lumeta-lv2-ui-snapshot [--drag] [--scale 2] [SCREENSHOT.ppm]
//
// Exits 0 when the colours match pixel for pixel.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/IEditor.h"
#include "kit/KitSysBitmap.h"
#include "product/Lumeta.h"
#include "resources/EmbeddedResources.h"
#include "sys/ModuleHandle.h"

namespace lumeta {

namespace {

// The panel's size at the scale it is looked for at (--scale 2: the
// server's Xft.dpi is 192, or the host passed that factor).
int gScale = 1;
int gWidth = 424;
int gHeight = 104;
using Picture = std::vector<std::uint32_t>;

// The panel: a viewable window of exactly the panel's size with no
// children of its own (the host's frames around it have some).
Window FindPanel(Display* display, Window window) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = count; i-- > 0 && !found;) {
    XWindowAttributes a;
    if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable) {
      Window deeper = FindPanel(display, children[i]);
      if (deeper) {
        found = deeper;
      } else if (a.width == gWidth && a.height == gHeight) {
        Window r = 0, p = 0;
        Window* c = nullptr;
        unsigned n = 0;
        if (XQueryTree(display, children[i], &r, &p, &c, &n) && n == 0) found = children[i];
        if (c) XFree(c);
      }
    }
  }
  if (children) XFree(children);
  return found;
}

bool Grab(Display* display, Window window, Picture& picture) {
  XImage* image = XGetImage(display, window, 0, 0, gWidth, gHeight, AllPlanes, ZPixmap);
  if (!image) return false;
  picture.assign(static_cast<std::size_t>(gWidth) * gHeight, 0);
  for (int y = 0; y < gHeight; ++y) {
    for (int x = 0; x < gWidth; ++x) {
      picture[static_cast<std::size_t>(y) * gWidth + x] = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
    }
  }
  XDestroyImage(image);
  return true;
}

// The panel as a freshly opened instance shows it, drawn in-process.
bool Compose(Lumeta& reference, Picture& picture) {
  IEditor* editor = static_cast<IEditor*>(reference.Editor());
  if (!editor || !editor->SetHostScaleFactor(gScale) || !editor->Surface()) return false;
  editor->MarkAllDirty();
  editor->DrawArea(IRectangle{0, 0, gWidth, gHeight});
  picture.assign(static_cast<std::size_t>(gWidth) * gHeight, 0);
  for (int y = 0; y < gHeight; ++y) {
    const std::uint32_t* row = editor->Surface()->Row(y);
    for (int x = 0; x < gWidth; ++x) picture[static_cast<std::size_t>(y) * gWidth + x] = row[x] & 0xFFFFFF;
  }
  return true;
}

// The swept-frequency bar moves with the running sweep; checks made while
// the sweep runs leave it out.
bool InSweepBar(int i) {
  int x = i % gWidth, y = i / gWidth;
  return x >= 323 * gScale && x < 404 * gScale && y >= 38 * gScale && y < 43 * gScale;
}

int Differences(const Picture& a, const Picture& b, int& firstX, int& firstY, bool withBar) {
  int count = 0;
  for (int i = 0; i < gWidth * gHeight; ++i) {
    if (a[i] == b[i] || (!withBar && InSweepBar(i))) continue;
    if (count++ == 0) {
      firstX = i % gWidth;
      firstY = i / gWidth;
    }
  }
  return count;
}

void SavePpm(const std::string& path, const Picture& picture) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fprintf(f, "P6\n%d %d\n255\n", gWidth, gHeight);
  for (std::uint32_t p : picture) {
    unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                            static_cast<unsigned char>(p)};
    std::fwrite(rgb, 1, 3, f);
  }
  std::fclose(f);
}

bool Matches(Display* display, Window panel, const Picture& want, const char* what, Picture& got, bool withBar) {
  // The panel may still be on its way to the screen; give it two seconds.
  int count = 0, x = 0, y = 0;
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (!Grab(display, panel, got)) return false;
    count = Differences(got, want, x, y, withBar);
    if (count == 0) return true;
    usleep(100000);
  }
  std::printf(
      "FAILED: %s: %d pixels differ from the panel drawn in-process, the first at (%d, %d): 0x%06X, not 0x%06X\n", what,
      count, x, y, got[static_cast<std::size_t>(y) * gWidth + x], want[static_cast<std::size_t>(y) * gWidth + x]);
  return false;
}

}  // namespace

}  // namespace lumeta

using namespace lumeta;

int main(int argc, char** argv) {
  bool drag = false;
  std::string screenshot;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--drag") == 0) {
      drag = true;
    } else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
      gScale = std::atoi(argv[++i]) == 2 ? 2 : 1;
      gWidth = 424 * gScale;
      gHeight = 104 * gScale;
    } else {
      screenshot = argv[i];
    }
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::printf("FAILED: no X display\n");
    return 1;
  }
  Window panel = 0;
  for (int attempt = 0; attempt < 100 && !panel; ++attempt) {
    panel = FindPanel(display, DefaultRootWindow(display));
    if (!panel) usleep(100000);
  }
  if (!panel) {
    std::printf("FAILED: no %dx%d panel window on the display\n", gWidth, gHeight);
    return 1;
  }
  SetModuleHandle(EmbeddedResourceModule());
  std::unique_ptr<Lumeta> reference(new Lumeta(nullptr));
  // The host starts the plug-in with Mix 0: bypassed, the sweep stands
  // and the bar stays at its bottom, so the whole panel can be compared.
  auto setFromHost = [&](int index, double normalized) {
    LockHold hold(reference->Lock());
    static_cast<IEditor*>(reference->Editor())->PushParameterToControls(index, normalized, true);
    reference->Param(index)->SetFromNormalized(normalized);
    reference->ParamChanged(index);
  };
  {
    LockHold hold(reference->Lock());
    reference->NotifyAllParamsChanged();
  }
  setFromHost(Lumeta::kMix, 0.0);
  Picture want, got;
  if (!Compose(*reference, want)) {
    std::printf("FAILED: the in-process panel has no surface\n");
    return 1;
  }
  bool ok = Matches(display, panel, want, "the opened panel", got, true);
  if (!screenshot.empty()) SavePpm(screenshot, got);
  if (ok && drag) {
    // Ten 1x pixels up on the Mix knob: the controls come back from gray
    // and the ring shows the new amount, the same at every scale. The
    // reference takes the same value.
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, panel, DefaultRootWindow(display), 38 * gScale, 63 * gScale, &x, &y, &child);
    XTestFakeMotionEvent(display, -1, x, y, 0);
    XTestFakeButtonEvent(display, 1, True, 0);
    for (int i = 1; i <= 10; ++i) {
      XTestFakeMotionEvent(display, -1, x, y - i * gScale, 0);
      XSync(display, False);
      usleep(20000);
    }
    XTestFakeButtonEvent(display, 1, False, 0);
    XSync(display, False);
    Picture bypassed = got;
    setFromHost(Lumeta::kMix, 10 / 124.0);
    Compose(*reference, want);
    ok = Matches(display, panel, want, "the panel after a drag on Mix", got, false);
    // The edit reached the plug-in through the host: it processes again,
    // and its sweep meter, back through the host, moves the bar.
    bool moved = false;
    for (int attempt = 0; attempt < 50 && ok && !moved; ++attempt) {
      usleep(100000);
      if (!Grab(display, panel, got)) break;
      for (int i = 0; i < gWidth * gHeight && !moved; ++i) moved = InSweepBar(i) && got[i] != bypassed[i];
    }
    if (ok && !moved) std::printf("FAILED: the sweep bar did not move after Mix was raised in the panel\n");
    ok = ok && moved;
  }
  XCloseDisplay(display);
  if (ok) std::printf("ok: the panel in the host's window equals the panel drawn in-process\n");
  return ok ? 0 : 1;
}
