/*
 * Creates drawing surfaces whose pixels can be written directly. On Windows the memory belongs to
 * a DIB section selected into a device context of its own, and creation either completes every
 * step or undoes the earlier ones. Elsewhere the pixels come from the shared heap helpers of the
 * base class.
 */
#include "kit/KitSysBitmap.h"

#include "kit/KitLimits.h"

#include <cstring>
#include <new>

#ifdef _WIN32
#include <windows.h>
#endif

namespace lumeta {

#ifdef _WIN32

KitSysBitmap* KitSysBitmap::Create(int width, int height) noexcept {
  if (!KitSizeAllowed(width, height)) return nullptr;
  KitSysBitmap* bitmap = new (std::nothrow) KitSysBitmap();
  if (!bitmap) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) {
    // The handles stay in local variables until everything has succeeded, so the destructor finds
    // only null members here and releases nothing.
    delete bitmap;
    return nullptr;
  }
  BITMAPINFO info;
  std::memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // negative: rows top to bottom
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dib || !bits) {
    if (dib) DeleteObject(dib);
    DeleteDC(dc);
    delete bitmap;
    return nullptr;
  }
  std::memset(bits, 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  bitmap->deviceContext_ = dc;
  bitmap->dibSection_ = dib;
  // The object that was selected before is kept, because the destructor has to put it back before
  // it can delete the DIB section.
  bitmap->previousObject_ = SelectObject(dc, dib);
  bitmap->Assign(static_cast<std::uint32_t*>(bits), width, height);
  return bitmap;
}

KitSysBitmap::~KitSysBitmap() {
  HDC dc = static_cast<HDC>(deviceContext_);
  // The order matters: GDI does not delete a bitmap while it is selected into a device context, so
  // the old object goes back first. Deleting the section also frees the pixels, which is why
  // FreePixels is not called.
  if (dc && previousObject_) SelectObject(dc, static_cast<HGDIOBJ>(previousObject_));
  if (dibSection_) DeleteObject(static_cast<HGDIOBJ>(dibSection_));
  if (dc) DeleteDC(dc);
}

#else

KitSysBitmap* KitSysBitmap::Create(int width, int height) noexcept {
  if (!KitSizeAllowed(width, height)) return nullptr;
  std::uint32_t* pixels = AllocatePixels(width, height);
  if (!pixels) return nullptr;
  KitSysBitmap* bitmap = new (std::nothrow) KitSysBitmap();
  if (!bitmap) {
    // No bitmap object exists yet to own the block, so it is freed by hand.
    FreePixels(pixels);
    return nullptr;
  }
  bitmap->Assign(pixels, width, height);
  return bitmap;
}

KitSysBitmap::~KitSysBitmap() { FreePixels(Pixels()); }

#endif

}  // namespace lumeta
