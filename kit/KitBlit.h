#pragma once

#include "kit/KitBitmap.h"

namespace lumeta {

// Blit modes.
enum class KitBlitMode : int {
  // Source pixels replace destination pixels, alpha included.
  Copy = 0,
  // Each destination channel moves toward the source by source alpha x
  // weight; fully transparent source pixels leave the destination alone.
  Alpha = 0x10000,
};

// A rectangle of source pixels, right and bottom exclusive.
struct KitRect {
  int left;
  int top;
  int right;
  int bottom;
};

// Copies sourceRect of source to (destX, destY) of destination. The source
// rectangle is first cut to the source bitmap and then to the destination
// bitmap, so no pixel outside either is ever read or written. A weight of
// 0 or less (or NaN) draws nothing; weights above 1 count as 1. False only
// for a missing bitmap or an unknown mode.
bool KitBlit(KitBitmap* destination, const KitBitmap* source, int destX, int destY, const KitRect& sourceRect,
             float weight, KitBlitMode mode) noexcept;  // [gui-thread]

}  // namespace lumeta
