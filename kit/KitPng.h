#pragma once

#include "kit/KitMemBitmap.h"

#include <cstddef>

namespace lumeta {

// Decodes a PNG held in memory into a new 32-bit straight-alpha picture:
// palette, grey, 16-bit and alpha-less images are converted, images
// without alpha come out fully opaque. Null when the bytes do not start
// with the PNG signature, are damaged or truncated, or describe a picture
// larger than the kit accepts. The caller owns the result.
KitMemBitmap* KitDecodePng(const unsigned char* data, std::size_t size) noexcept;  // [any-thread]

// The picture's size from the PNG signature and header chunk alone, without
// decoding: false when they are not there, or the size is not one the kit
// accepts. A picture whose header reads may still fail to decode.
bool KitReadPngSize(const unsigned char* data, std::size_t size, int& width, int& height) noexcept;  // [any-thread]

}  // namespace lumeta
