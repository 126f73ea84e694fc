/*
 * Single codes go through the switch and contiguous runs are shifted by a constant, so 0x41 gives
 * 65 - 50 = 15, KeyLetterA.
 */
#include "editor/EditorKey.h"

namespace lumeta {

int EditorKeyFromVirtualKey(int code) noexcept {
  switch (code) {
    case 0x20: return KeySpace;
    case 0x26: return KeyUp;
    case 0x28: return KeyDown;
    case 0x25: return KeyLeft;
    case 0x27: return KeyRight;
    default: break;
  }
  if (code >= 0x30 && code <= 0x39) return code - 0x2B;
  if (code >= 0x41 && code <= 0x5A) return code - 0x32;
  if (code >= 0x61 && code <= 0x7A) return code - 0x52;
  return KeyNone;
}

}  // namespace lumeta
