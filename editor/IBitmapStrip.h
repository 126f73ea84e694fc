#pragma once

#include <cmath>

namespace lumeta {

class KitMemBitmap;

// A picture seen as frames of equal width stacked from top to bottom. A
// control keeps its own copy; copies share the picture, which belongs to
// the picture cache. A strip whose picture could not be loaded has no
// picture and a size of 0 x 0.
struct IBitmapStrip {
  const KitMemBitmap* picture = nullptr;
  int width = 0;       // pixels, also the frame width
  int height = 0;      // pixels, all frames together
  int frameCount = 1;

  // Height of one frame, rounded down; 0 without a usable frame count.
  int FrameHeight() const noexcept { return frameCount >= 1 ? height / frameCount : 0; }

  // First row of frame k (counted from 1): round(height x (k - 1) / frames).
  // Frame 1, anything below it and every frame of a one-frame strip start
  // at row 0.
  int FrameTop(int frame) const noexcept {
    if (frameCount < 2 || frame < 2) return 0;
    return static_cast<int>(std::floor(static_cast<double>(height) * (frame - 1) / frameCount + 0.5));
  }
};

}  // namespace lumeta
