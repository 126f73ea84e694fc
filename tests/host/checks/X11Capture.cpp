#include "tests/host/checks/X11Capture.h"

#include <X11/Xutil.h>

#include <cstddef>
#include <cstdint>

namespace lumeta {

bool CaptureX11Window(Display* display, Window window, Picture& picture) {
  XImage* image = XGetImage(display, window, 0, 0, kPanelWidth, kPanelHeight, AllPlanes, ZPixmap);
  if (!image) return false;
  picture.assign(static_cast<std::size_t>(kPanelWidth) * kPanelHeight, 0);
  for (int y = 0; y < kPanelHeight; ++y) {
    for (int x = 0; x < kPanelWidth; ++x) {
      picture[static_cast<std::size_t>(y) * kPanelWidth + x] =
          static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
    }
  }
  XDestroyImage(image);
  return true;
}

}  // namespace lumeta
