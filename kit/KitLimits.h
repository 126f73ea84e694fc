#pragma once

namespace lumeta {

// Largest side the kit accepts for any bitmap, decoded or created. The
// panel's tallest strip is 5248 rows; the limit keeps a corrupt picture
// header from asking for gigabytes.
constexpr int kKitMaxSide = 16384;

inline bool KitSizeAllowed(int width, int height) noexcept {
  return width > 0 && height > 0 && width <= kKitMaxSide && height <= kKitMaxSide;
}

}  // namespace lumeta
