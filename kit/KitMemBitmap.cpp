/*
 * Makes heap pictures either with zeroed pixels at once or with a size only, to be filled later by
 * moving in the pixels of another picture. A pixel block has one owner at a time, and the
 * destructor frees the block held at that point.
 */
#include "kit/KitMemBitmap.h"

#include "kit/KitLimits.h"

#include <new>

namespace lumeta {

KitMemBitmap* KitMemBitmap::Create(int width, int height) noexcept {
  if (!KitSizeAllowed(width, height)) return nullptr;
  // A picture that waits for its pixels (the panel's, until it is first
  // drawn) touches no memory until then.
  std::uint32_t* pixels = AllocatePixels(width, height);
  if (!pixels) return nullptr;
  KitMemBitmap* bitmap = new (std::nothrow) KitMemBitmap();
  if (!bitmap) {
    FreePixels(pixels);
    return nullptr;
  }
  bitmap->Assign(pixels, width, height);
  return bitmap;
}

KitMemBitmap* KitMemBitmap::CreateAwaitingPixels(int width, int height) noexcept {
  if (!KitSizeAllowed(width, height)) return nullptr;
  KitMemBitmap* bitmap = new (std::nothrow) KitMemBitmap();
  if (bitmap) bitmap->Assign(nullptr, width, height);
  return bitmap;
}

bool KitMemBitmap::TakePixels(KitMemBitmap& other) noexcept {
  // Taking from itself is refused, because the block would be freed and then kept.
  if (&other == this || other.Width() != Width() || other.Height() != Height()) return false;
  FreePixels(Pixels());
  Assign(other.Pixels(), Width(), Height());
  // The other picture must let go of the block, or both destructors would free it. It keeps its
  // size and can be filled again.
  other.Assign(nullptr, other.Width(), other.Height());
  return true;
}

KitMemBitmap::~KitMemBitmap() { FreePixels(Pixels()); }

}  // namespace lumeta
