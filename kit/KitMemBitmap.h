#pragma once

#include "kit/KitBitmap.h"

namespace lumeta {

// A picture in plain heap memory; decoded pictures are of this kind.
class KitMemBitmap : public KitBitmap {
 public:
  // Fully transparent black of the given size; null when a side is not
  // positive or memory runs out.
  static KitMemBitmap* Create(int width, int height) noexcept;  // [any-thread]
  // A picture of the given size whose pixels are still to come: it has
  // none (blits from it draw nothing) until TakePixels fills it.
  static KitMemBitmap* CreateAwaitingPixels(int width, int height) noexcept;  // [any-thread]
  // Takes the pixels of other, a picture of the same size, which is left
  // without any; false, changing nothing, when the sizes differ.
  bool TakePixels(KitMemBitmap& other) noexcept;  // [any-thread]
  ~KitMemBitmap() override;

 private:
  KitMemBitmap() noexcept = default;
};

}  // namespace lumeta
