#pragma once

#include "kit/KitBitmap.h"

namespace lumeta {

// A picture in plain heap memory; decoded pictures are of this kind.
class KitMemBitmap : public KitBitmap {
 public:
  // Fully transparent black of the given size; null when a side is not
  // positive or memory runs out.
  static KitMemBitmap* Create(int width, int height) noexcept;  // [any-thread]
  ~KitMemBitmap() override;

 private:
  KitMemBitmap() noexcept = default;
};

}  // namespace lumeta
