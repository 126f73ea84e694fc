#pragma once

#include "kit/KitBitmap.h"

namespace lumeta {

// A window-sized drawing surface. On Windows its pixels are a top-down
// 32-bit DIB section selected into a memory device context of its own, so
// a window can copy from it with BitBlt; elsewhere plain memory without a
// device context.
class KitSysBitmap : public KitBitmap {
 public:
  // Fully transparent black; null when a side is not positive or the
  // system refuses.
  static KitSysBitmap* Create(int width, int height) noexcept;  // [gui-thread]
  ~KitSysBitmap() override;

  // The memory device context (an HDC) on Windows; null elsewhere.
  void* DeviceContext() const noexcept { return deviceContext_; }

 private:
  KitSysBitmap() noexcept = default;

  void* deviceContext_ = nullptr;
#ifdef _WIN32
  void* dibSection_ = nullptr;
  void* previousObject_ = nullptr;
#endif
};

}  // namespace lumeta
