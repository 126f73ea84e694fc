#include "kit/KitMemBitmap.h"

#include "kit/KitLimits.h"

#include <new>

namespace lumeta {

KitMemBitmap* KitMemBitmap::Create(int width, int height) noexcept {
  if (!KitSizeAllowed(width, height)) return nullptr;
  std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::uint32_t* pixels = new (std::nothrow) std::uint32_t[count]();
  if (!pixels) return nullptr;
  KitMemBitmap* bitmap = new (std::nothrow) KitMemBitmap();
  if (!bitmap) {
    delete[] pixels;
    return nullptr;
  }
  bitmap->Assign(pixels, width, height);
  return bitmap;
}

KitMemBitmap::~KitMemBitmap() { delete[] Pixels(); }

}  // namespace lumeta
