#pragma once

// What an X11 window shows, read back from the server with XGetImage: the
// one way both the editor checks and the probe of a real host look at the
// panel.

#include "tests/host/checks/PanelPicture.h"

#include <X11/Xlib.h>

namespace lumeta {

// The panel-sized area at the window's origin, RGB only; false when the
// server cannot give it (the window is gone or unmapped).
bool CaptureX11Window(Display* display, Window window, Picture& picture);
// The same for width x height pixels, in rows of width.
bool CaptureX11Area(Display* display, Window window, int width, int height, Picture& picture);

}  // namespace lumeta
