#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace lumeta {

// A 32-bit picture: rows top to bottom, Width() pixels per row with no
// padding, each pixel 0xAARRGGBB (straight alpha), which in memory on x86
// is the byte order B, G, R, A of a Windows 32-bit DIB.
class KitBitmap {
 public:
  KitBitmap(const KitBitmap&) = delete;
  KitBitmap& operator=(const KitBitmap&) = delete;
  virtual ~KitBitmap() = default;

  int Width() const noexcept { return width_; }
  int Height() const noexcept { return height_; }
  std::uint32_t* Pixels() noexcept { return pixels_; }
  const std::uint32_t* Pixels() const noexcept { return pixels_; }
  std::uint32_t* Row(int y) noexcept { return pixels_ + static_cast<long long>(y) * width_; }
  const std::uint32_t* Row(int y) const noexcept { return pixels_ + static_cast<long long>(y) * width_; }

 protected:
  KitBitmap() noexcept = default;
  // Zeroed pixels of a size the caller has checked, or null; calloc, so
  // that a large block comes zeroed from the system and memory that is
  // never drawn is never touched. Freed with FreePixels.
  static std::uint32_t* AllocatePixels(int width, int height) noexcept {
    return static_cast<std::uint32_t*>(
        std::calloc(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), sizeof(std::uint32_t)));
  }
  static void FreePixels(std::uint32_t* pixels) noexcept { std::free(pixels); }
  void Assign(std::uint32_t* pixels, int width, int height) noexcept {
    pixels_ = pixels;
    width_ = width;
    height_ = height;
  }

 private:
  std::uint32_t* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace lumeta
