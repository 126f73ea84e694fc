/*
 * Reads a window's top-left pixels from the X server into a picture, row after row, at the panel's
 * size or a given one.
 */
#include "tests/host/checks/X11Capture.h"

#include <X11/Xutil.h>

#include <cstddef>
#include <cstdint>

namespace lumeta {

bool CaptureX11Window(Display* display, Window window, Picture& picture) {
  return CaptureX11Area(display, window, kPanelWidth, kPanelHeight, picture);
}

bool CaptureX11Area(Display* display, Window window, int width, int height, Picture& picture) {
  // The area must lie inside a mapped window, or the request fails and null comes back.
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
  if (!image) return false;
  picture.assign(static_cast<std::size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Bits above the 24 colour bits are dropped so that they cannot upset a comparison.
      picture[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
    }
  }
  XDestroyImage(image);
  return true;
}

}  // namespace lumeta
